-- fib: naive recursive fib(27) (635,621 calls), REPS times (first argument, default 1).
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local reps = tonumber(arg[1]) or 1
local total = 0
for _ = 1, reps do total = total + fib(27) end
print(total)
