# loop: s = s + i * i % 7 for i from 0 below 10,000,000, REPS times (first argument, default 1).
import sys


def run():
    i = 0
    s = 0
    while i < 10000000:
        s = s + i * i % 7
        i = i + 1
    return s


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    total = 0
    for _ in range(reps):
        total += run()
    print(total)


main()
