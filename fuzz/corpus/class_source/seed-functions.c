/* A seed that gives the compiler a function, constructor, destructor, native and local. */
function f(a) { return a; } constructor make() {} destructor gone() {} native n; function F(b, c) { var d; d = b / c - -1; return c; }
