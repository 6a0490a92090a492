-- Runs the test cartridge for a second, then saves two states and quits:
-- slot 2 (pattern.fc2) from here, which FCEUX's Lua writes with a raw body,
-- and slot 1 (pattern.fc1), which FCEUX saves with a zlib body as it closes
-- (the --savestate 1 option).
for _ = 1, 60 do emu.frameadvance() end
local state = savestate.create(3) -- slot numbers here count from 1
savestate.save(state)
savestate.persist(state)
emu.frameadvance()
emu.exit()
