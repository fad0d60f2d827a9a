# objects: 1000 objects {x, y, vx, vy}, move() on each 2000 times, then the sum of every x + y,
# REPS times (first argument, default 1).
import sys


class Mover:
    def __init__(self, x, y, vx, vy):
        self.x = x
        self.y = y
        self.vx = vx
        self.vy = vy

    def move(self):
        self.x = self.x + self.vx
        self.y = self.y + self.vy


def run():
    movers = []
    for i in range(1000):
        movers.append(Mover(i % 560, i % 384, 1 + i % 3, 1 + i % 2))
    for _ in range(2000):
        for m in movers:
            m.move()
    s = 0
    for m in movers:
        s = s + m.x + m.y
    return s


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    total = 0
    for _ in range(reps):
        total += run()
    print(total)


main()
