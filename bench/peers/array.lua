-- array: append 1,000,000 integers, then sum them with a for-in loop, REPS times (first argument,
-- default 1).
local function run()
  local a = {}
  for i = 0, 999999 do a[#a + 1] = i end
  local s = 0
  for _, v in ipairs(a) do s = s + v end
  return s
end

local reps = tonumber(arg[1]) or 1
local total = 0
for _ = 1, reps do total = total + run() end
print(total)
