/* A seed that mixes member writes, global $score reads and writes, and a main-body call. */
function f(a) { x = a; return $score * 2 % 7; }
$score = $score + 10;
f(2);
