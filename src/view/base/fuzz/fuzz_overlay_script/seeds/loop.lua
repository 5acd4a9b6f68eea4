function replaceString(f, a, v) while true do end end
