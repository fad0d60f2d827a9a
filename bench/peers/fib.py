# fib: naive recursive fib(27) (635,621 calls), REPS times (first argument, default 1).
import sys


def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


def main():
    reps = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    total = 0
    for _ in range(reps):
        total += fib(27)
    print(total)


main()
