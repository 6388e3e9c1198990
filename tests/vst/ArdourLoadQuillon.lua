-- Loads Quillon as a Linux VST into a fresh Ardour session on the dummy audio backend, prints
-- what Ardour sees of it, then saves the session with two parameters changed, loads it again and
-- prints the restored values. Run by ArdourVstHost.cmake with Ardour's headless Lua session tool.
local sessionFolder = os.getenv ("QUILLON_SESSION_FOLDER")
assert (sessionFolder, "QUILLON_SESSION_FOLDER is not set")

ARDOUR.config ():set_hide_dummy_backend (false)
assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
AudioEngine:start (false)

local session = create_session (sessionFolder, "quillon", 48000)
assert (session, "could not create a session")

local processor = ARDOUR.LuaAPI.new_plugin (session, "Quillon", ARDOUR.PluginType.LXVST, "")
assert (not processor:isnil (), "Ardour did not find Quillon as a Linux VST")

local plugin = processor:to_insert ():plugin (0)
local info = plugin:get_info ()
print ("quillon-name: " .. plugin:name ())
print ("quillon-maker: " .. plugin:maker ())
print ("quillon-parameters: " .. plugin:parameter_count ())
print ("quillon-audio-inputs: " .. info.n_inputs:n_audio ())
print ("quillon-audio-outputs: " .. info.n_outputs:n_audio ())
print ("quillon-instrument: " .. tostring (info:is_instrument ()))

-- Change two values, save the session (which stores Quillon's chunk), load it again.
local tracks = session:new_audio_track (2, 2, nil, 1, "Chorus", ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true, false)
assert (tracks:size () == 1, "could not add a track")
assert (tracks:front ():add_processor_by_index (processor, 0, nil, true) == 0, "could not insert Quillon")
ARDOUR.LuaAPI.set_processor_param (processor, 1, 0.25)
ARDOUR.LuaAPI.set_processor_param (processor, 3, 0.75)
session:save_state ("", false, false, false, false, false)
close_session ()

local reloaded = load_session (sessionFolder, "quillon")
assert (reloaded, "could not load the saved session")
local restored = reloaded:route_by_name ("Chorus"):nth_plugin (0)
assert (not restored:isnil (), "the reloaded session lacks Quillon")
print ("quillon-restored: " .. ARDOUR.LuaAPI.get_processor_param (restored, 1) .. " "
       .. ARDOUR.LuaAPI.get_processor_param (restored, 3))

-- Ardour 7.3's session tool can hang closing a reloaded session; nothing is left to check.
io.stdout:flush ()
os.exit (0)
