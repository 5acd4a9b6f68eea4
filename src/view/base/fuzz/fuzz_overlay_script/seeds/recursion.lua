local t = setmetatable({}, {__index = function(t, k) return t[k] end}) function replaceString() return t.x end
