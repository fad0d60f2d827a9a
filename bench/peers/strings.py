# strings: s = s + str(i) for i from 0 below N (first argument, default 25000); prints len(s).
# Written as a while loop in a function called once: CPython 3.11 then runs the generic add, which
# copies the whole string every step (quadratic), as Lua does, instead of appending in place.
import sys


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 25000
    s = ""
    i = 0
    while i < n:
        s = s + str(i)
        i = i + 1
    print(len(s))


main()
