function replaceString(f, a, v)
return f .. a .. v
end
