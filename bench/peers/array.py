# array: append 1,000,000 integers, then sum them with a for-in loop, REPS times (first argument,
# default 1).
import sys


def run():
    a = []
    for i in range(1000000):
        a.append(i)
    s = 0
    for v in a:
        s = s + v
    return s


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    total = 0
    for _ in range(reps):
        total += run()
    print(total)


main()
