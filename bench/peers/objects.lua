-- objects: 1000 objects {x, y, vx, vy}, move() on each 2000 times, then the sum of every x + y,
-- REPS times (first argument, default 1).
local Mover = {}
Mover.__index = Mover

function Mover.new(x, y, vx, vy)
  return setmetatable({x = x, y = y, vx = vx, vy = vy}, Mover)
end

function Mover:move()
  self.x = self.x + self.vx
  self.y = self.y + self.vy
end

local function run()
  local movers = {}
  for i = 0, 999 do
    movers[#movers + 1] = Mover.new(i % 560, i % 384, 1 + i % 3, 1 + i % 2)
  end
  for _ = 1, 2000 do
    for _, m in ipairs(movers) do m:move() end
  end
  local s = 0
  for _, m in ipairs(movers) do s = s + m.x + m.y end
  return s
end

local reps = tonumber(arg[1]) or 1
local total = 0
for _ = 1, reps do total = total + run() end
print(total)
