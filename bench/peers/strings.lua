-- strings: s = s .. i for i from 0 below N (first argument, default 25000); prints #s. Every step
-- builds a new string, so the copying is quadratic.
local n = tonumber(arg[1]) or 25000
local s = ""
for i = 0, n - 1 do s = s .. i end
print(#s)
