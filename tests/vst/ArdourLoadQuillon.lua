-- Loads Quillon as a Linux VST into a fresh Ardour session on the dummy audio backend and
-- prints what Ardour sees of it. Run by ArdourVstHost.cmake with ardour's headless Lua session tool.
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

close_session ()
