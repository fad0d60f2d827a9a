-- loop: s = s + i * i % 7 for i from 0 below 10,000,000, REPS times (first argument, default 1).
local function run()
  local i, s = 0, 0
  while i < 10000000 do
    s = s + i * i % 7
    i = i + 1
  end
  return s
end

local reps = tonumber(arg[1]) or 1
local total = 0
for _ = 1, reps do total = total + run() end
print(total)
