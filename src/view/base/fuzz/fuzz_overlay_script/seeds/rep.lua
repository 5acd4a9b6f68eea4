function replaceString(f, a, v) return (string.gsub(v, "A", "B")) .. string.rep("x", 1e9) end
