// A seed class whose main body steps a character until the touch test reports a hit.
extends classes.lang.Object;
// A walking character.
native _n_draw;
function move(dx, dy) {
  var nx, ny;
  nx = x + dx * speed; ny = y + dy * speed;
  // Keeps x between 0 and 559.
  if (nx < 0 || nx >= 560) return 0; else x = nx;
  if (!(ny < 0) && ny < 384) y = ny;
  return 1;
}
constructor create(px, py) {
  x = px; y = py; speed = 1.5; name = "•à‚­\"";
}
destructor gone() {}
function key(k) { return k == 37; }
function touching(name) { return null; }
function update() { x = x; }
/* main body */
hitNow = 0;
while (hitNow == 0) {
  if (key(37) && x > 20) move(-4, 0); else { x += 1; y -= 1; }
  // touching returns null, so hitNow stays 0 and the loop runs on.
  if (touching("Bomb") != null) hitNow = 1;
  update();
}
name = "hit!";
