/*
 * Covers sound from the clip file to the mixed samples: sources that play, stop and loop by engine
 * frames, group volumes, voices that outlive their scene, resampling, and the WAV and Ogg files
 * clips come from. Most tests open no sound device. They step frames to move playback time, and
 * pull samples straight from the mixer to see what would be heard. Clips are either built in
 * memory from one constant value, which keeps the expected sums simple, or written into a
 * temporary folder that serves as the asset root.
 */
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/UiElements.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <thread>

namespace errands::testing {
namespace {

namespace fs = std::filesystem;

// The frame count is seconds times rate, cut down to a whole number, and each frame holds one
// sample per channel. One second at 100 Hz in stereo gives 100 frames and 200 samples.
std::shared_ptr<const AudioClip> constantClip(float seconds, int rate, std::int16_t value, int channels = 1) {
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    return std::make_shared<const AudioClip>(std::vector<std::int16_t>(frames * channels, value), rate, channels);
}

// A minimal RIFF/WAVE file: one "fmt " chunk and one "data" chunk.
void writeWav(const fs::path& file, int rate, int channels, int bits, const std::vector<std::uint8_t>& data) {
    // Writes the lowest byte first, as RIFF wants, whatever the byte order of the machine: 16
    // becomes 10 00 00 00 in hex.
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xff);
        }
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    std::string out = "RIFF";
    // The size field leaves out the first 8 bytes of the file. What remains before the samples is
    // 4 for the WAVE tag, 8 + 16 for the format chunk and 8 for the data chunk's header, which
    // makes 36.
    u32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    // The length of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, static_cast<std::uint16_t>(channels));
    u32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame below. 8000 Hz mono at 16 bits gives 16000 and 2.
    u32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(out, static_cast<std::uint16_t>(channels * bits / 8));
    u16(out, static_cast<std::uint16_t>(bits));
    out += "data";
    u32(out, static_cast<std::uint32_t>(data.size()));
    out.append(data.begin(), data.end());
    fs::create_directories(file.parent_path());
    // Binary mode keeps bytes that look like line ends unchanged. The temporary stream closes at
    // the end of the statement, so the file is complete when the function returns.
    std::ofstream(file, std::ios::binary) << out;
}

// Goes through the unsigned type so that negative samples split cleanly into bytes, low one first:
// -16000 is C180 in hex and is stored as 80, C1.
std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    for (auto s : samples) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) & 0xff));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
    }
    return out;
}

class AudioTest : public EngineFixture {
protected:
    AudioTest() {
        // 100 samples a second keeps the clips tiny; the length is what matters here.
        engine.assets().add<AudioClip>("one", constantClip(1, 100, 1000));
        engine.assets().add<AudioClip>("two", constantClip(2, 100, 1000));
    }

    const fs::path& dir() { return tempDir_.path(); }
    AudioSystem& audio() { return engine.ensureSystem<AudioSystem>(); }
    // Renders on the test's own thread, with no device involved. The buffer holds frames times
    // channels, so its size equals the frame count only while the mixer is mono.
    std::vector<std::int16_t> heard(std::size_t frames) {
        std::vector<std::int16_t> out(frames * static_cast<std::size_t>(audio().mixer().channels()));
        audio().mixer().render(out.data(), frames);
        return out;
    }

    // Starts silent, so each test decides when the first play happens.
    static constexpr const char* kRadio = R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "clip": "one", "playOnAwake": false}]}]})";

private:
    TempDir tempDir_;
};

TEST_F(AudioTest, everyPlayStartsFromTheBeginningAndSwitchingClipsStops) {
    addScene("S", kRadio);
    loadNow("S");
    auto& radio = component<AudioSource>("Radio");
    EXPECT_FALSE(radio.isPlaying());

    radio.play();
    EXPECT_TRUE(radio.isPlaying());
    frames(30);
    EXPECT_NEAR(radio.playbackTime(), 0.5f, 1e-3f);
    // Playing a source that already plays rewinds it; it neither carries on nor adds a second
    // voice.
    radio.play();
    EXPECT_FLOAT_EQ(radio.playbackTime(), 0);
    frames(15);
    EXPECT_NEAR(radio.playbackTime(), 0.25f, 1e-3f);

    // Setting a clip stops and rewinds the source but doesn't start the new clip. That takes
    // another play().
    radio.setClip(engine.assets().find<AudioClip>("two"));
    EXPECT_FALSE(radio.isPlaying());
    EXPECT_FLOAT_EQ(radio.playbackTime(), 0);
    EXPECT_EQ(radio.clip.name(), "two");
    radio.play();
    EXPECT_FLOAT_EQ(radio.playbackTime(), 0);
    frames(90);
    EXPECT_TRUE(radio.isPlaying()) << "the two-second clip plays on past the first one's length";
    EXPECT_NEAR(radio.playbackTime(), 1.5f, 1e-3f);
    // Three calls to play() leave a single entry for the source.
    EXPECT_EQ(audio().playingSources(), std::vector<AudioSource*>{&radio});
}

TEST_F(AudioTest, aOneShotEndsWithItsClipEvenWhenPausedAndALoopGoesOn) {
    struct Case {
        const char* name;
        bool loop;
        float timeScale;
        bool playingAfterOneSecond;
    };
    const Case cases[] = {
        {"one-shot", false, 1, false},
        {"loop", true, 1, true},
        {"one-shot during the pause", false, 0.0001f, false},
        {"loop during the pause", true, 0.0001f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the scene again in each round gives the case a new, untouched source.
        addScene("S", kRadio);
        loadNow("S");
        engine.time().setTimeScale(c.timeScale);
        auto& radio = component<AudioSource>("Radio");
        radio.loop = c.loop;
        radio.play();
        // The last frame before the clip's end. The expected time is the same for the paused
        // cases, so playback follows real time and not the time scale.
        frames(59);
        EXPECT_TRUE(radio.isPlaying());
        EXPECT_NEAR(radio.playbackTime(), 59.0f / 60.0f, 1e-3f);
        // Sixty float frames of 1/60 s make exactly the one-second clip.
        frames(1);
        EXPECT_EQ(radio.isPlaying(), c.playingAfterOneSecond);
        // Half a second beyond the end. A loop has wrapped round and stands at 0.5 s, while a
        // one-shot has gone back to 0 and stays there.
        frames(30);
        EXPECT_EQ(radio.isPlaying(), c.playingAfterOneSecond);
        EXPECT_NEAR(radio.playbackTime(), c.loop ? 0.5f : 0.0f, 1e-3f);
        EXPECT_EQ(audio().playingSources().size(), c.loop ? 1u : 0u);
        // Put back so that the next round loads its scene at normal speed.
        engine.time().setTimeScale(1);
    }
}

TEST_F(AudioTest, aSourcePlaysOnAwakeWhenLiveAndStopsWhenDisabledOrDeactivated) {
    // The scene says nothing of playOnAwake, so this also checks that a source plays on awake by
    // default.
    addScene("S", R"({"objects": [{"name": "Car", "components": [
        {"type": "AudioSource", "clip": "one", "loop": true}]}]})");
    loadNow("S");
    auto& engineSound = component<AudioSource>("Car");
    EXPECT_TRUE(engineSound.isPlaying());
    frames(20);

    // Takes effect at once, with no frame needed. Activating the object again starts the clip from
    // 0 instead of resuming it.
    object("Car").setActive(false);
    EXPECT_FALSE(engineSound.isPlaying());
    EXPECT_TRUE(audio().playingSources().empty());
    frames(5);
    object("Car").setActive(true);
    EXPECT_TRUE(engineSound.isPlaying());
    EXPECT_FLOAT_EQ(engineSound.playbackTime(), 0);

    engineSound.setEnabled(false);
    EXPECT_FALSE(engineSound.isPlaying());
    // Playing a disabled source is refused with a warning that names the object, and enabling it
    // isn't done on the caller's behalf.
    engineSound.play();
    EXPECT_FALSE(engineSound.isPlaying());
    EXPECT_TRUE(log.contains(LogLevel::Warning, R"(AudioSource on "Car": cannot play, the source is not active)"));

    EXPECT_FALSE(audio().deviceOpen()) << "nothing opens a sound device unless asked";
    EXPECT_EQ(audio().outputName(), "null");
}

TEST_F(AudioTest, sceneEventsPlayAndStopASource) {
    addScene("S", R"({"objects": [
        {"name": "Radio", "components": [{"type": "AudioSource", "clip": "two", "playOnAwake": false}]},
        {"name": "On", "components": [{"type": "Button",
            "onClick": [{"target": "Radio", "component": "AudioSource", "op": "Play"}]}]},
        {"name": "Off", "components": [{"type": "Button",
            "onClick": [{"target": "Radio", "component": "AudioSource", "op": "Stop"}]}]}]})");
    loadNow("S");
    // Checked before the clicks, so that a problem in the scene's event wiring shows up as its own
    // message and not as a radio that stays silent.
    ASSERT_TRUE(errors().empty()) << errors()[0];
    auto& radio = component<AudioSource>("Radio");
    component<Button>("On").click();
    EXPECT_TRUE(radio.isPlaying());
    frames(10);
    component<Button>("Off").click();
    EXPECT_FALSE(radio.isPlaying());
}

TEST_F(AudioTest, whatIsHeardIsEachPlayingSourceTimesItsVolumeSummedAndClamped) {
    // Clips made at the mixer's own rate need no resampling, so the samples heard depend on volume
    // and summing alone.
    const int rate = audio().mixer().sampleRate();
    engine.assets().add<AudioClip>("loud", constantClip(1, rate, 20000));
    engine.assets().add<AudioClip>("low", constantClip(1, rate, -20000));
    struct Voice {
        const char* clip;
        float volume;
    };
    struct Case {
        std::vector<Voice> voices;
        std::int16_t heard;
    };
    // Full volume plus half gives 20000 + 10000 = 30000. Two at full volume would reach 40000
    // either way, which is cut to the 16-bit limits of 32767 and -32768 instead of wrapping round.
    const Case cases[] = {
        {{}, 0},
        {{{"loud", 1}}, 20000},
        {{{"loud", 1}, {"loud", 0.5f}}, 30000},
        {{{"loud", 1}, {"low", 0.5f}}, 10000},
        {{{"loud", 1}, {"loud", 1}}, 32767},
        {{{"low", 1}, {"low", 1}}, -32768},
        {{{"loud", 2}}, 20000}, // volume is at most 1
    };
    for (const auto& c : cases) {
        std::vector<SceneObject*> made;
        for (const auto& v : c.voices) {
            SceneObject& o = engine.createObject("Speaker");
            auto& source = o.addComponent<AudioSource>();
            source.clip = engine.assets().find<AudioClip>(v.clip);
            source.volume = v.volume;
            source.play();
            made.push_back(&o);
        }
        // No frame runs between play() and this render, so a new voice must be audible straight
        // away.
        const auto out = heard(64);
        EXPECT_EQ(out, std::vector<std::int16_t>(out.size(), c.heard)) << c.voices.size() << " voices";
        for (auto* o : made) {
            // Each case removes its speakers and checks for silence, otherwise its voices would
            // add to the next case's sum.
            engine.destroy(*o);
        }
        frames(1);
        EXPECT_EQ(heard(8), std::vector<std::int16_t>(8, 0)) << "stopped sources fall silent";
    }
}

TEST_F(AudioTest, eachGroupsVolumeScalesItsSourcesOnlyAndTakesEffectAtOnce) {
    const int rate = audio().mixer().sampleRate();
    engine.assets().add<AudioClip>("loud", constantClip(1, rate, 20000));
    SceneObject& music = engine.createObject("Music");
    auto& tune = music.addComponent<AudioSource>();
    tune.clip = engine.assets().find<AudioClip>("loud");
    tune.group = AudioSource::kMusicGroup;
    tune.play();
    EXPECT_EQ(heard(4), std::vector<std::int16_t>(4, 20000)) << "a group never set plays at full volume";
    // The tune is already playing, and the very next render is halved without a frame or another
    // play().
    audio().setGroupVolume(AudioSource::kMusicGroup, 0.5f);
    EXPECT_EQ(heard(4), std::vector<std::int16_t>(4, 10000));
    // Set before any effects source exists. The bell made later names no group and is silent all
    // the same, so effects is the default group and its volume is remembered.
    audio().setGroupVolume(AudioSource::kEffectsGroup, 0);
    EXPECT_EQ(heard(4), std::vector<std::int16_t>(4, 10000)) << "the effects' volume leaves the music alone";
    SceneObject& bell = engine.createObject("Bell");
    auto& ring = bell.addComponent<AudioSource>();
    ring.clip = engine.assets().find<AudioClip>("loud");
    ring.play();
    EXPECT_EQ(heard(4), std::vector<std::int16_t>(4, 10000)) << "an effect at volume 0 is silent";
    // Too large a volume is brought down to 1, not refused.
    audio().setGroupVolume(AudioSource::kMusicGroup, 3);
    EXPECT_FLOAT_EQ(audio().groupVolume(AudioSource::kMusicGroup), 1);
}

TEST_F(AudioTest, aDetachedVoiceSoundsToItsEndAfterItsSceneUnloads) {
    const int rate = audio().mixer().sampleRate();
    engine.assets().add<AudioClip>("tick", constantClip(0.5f, rate, 20000));
    addScene("S", R"({"objects": [{"name": "Button", "components": [
        {"type": "AudioSource", "clip": "tick", "playOnAwake": false, "volume": 0.5}]}]})");
    addScene("Next", R"({"objects": []})");
    loadNow("S");
    audio().setGroupVolume(AudioSource::kEffectsGroup, 0.5f);
    const auto& source = component<AudioSource>("Button");
    // Hands over the clip, volume and group, not the source, so the voice needs nothing from the
    // scene. The load on the next line removes that scene, so the source reference mustn't be used
    // after it.
    audio().playDetached(source.clip, source.volume, source.group);
    loadNow("Next");
    // The half-second clip lasts 30 frames. Here it is half way through, and the 15 further down
    // bring it to its end.
    frames(15);
    EXPECT_EQ(audio().detachedClips(), std::vector<std::string>{"tick"})
        << "the voice outlives the scene that played it";
    // 20000 x 0.5 for the voice x 0.5 for its group is 5000.
    EXPECT_EQ(heard(4), std::vector<std::int16_t>(4, 5000)) << "its own volume and its group's apply";
    frames(15);
    EXPECT_TRUE(audio().detachedClips().empty()) << "it ends with its clip";
    EXPECT_EQ(heard(4), std::vector<std::int16_t>(4, 0));
}

TEST_F(AudioTest, theMixerResamplesAndMatchesChannels) {
    struct Case {
        const char* name;
        int outRate, outChannels;
        AudioClip clip;
        std::vector<std::int16_t> heard;
    };
    // From 100 Hz to 200 Hz the mixer moves half a source frame per output frame, so 500 lies
    // between 0 and 1000. Stereo into mono takes the average, (1000 + 3000) / 2 = 2000, and mono
    // into stereo repeats each sample. Output past the end of a clip is 0.
    const Case cases[] = {
        {"half rate, linear in between", 200, 1, AudioClip({0, 1000, 2000, 3000}, 100, 1), {0, 500, 1000, 1500, 2000}},
        {"stereo into mono", 100, 1, AudioClip({1000, 3000, -1000, -3000}, 100, 2), {2000, -2000, 0}},
        {"mono into stereo", 100, 2, AudioClip({1000, 2000}, 100, 1), {1000, 1000, 2000, 2000, 0, 0}},
        {"stereo into stereo", 100, 2, AudioClip({1000, 3000}, 100, 2), {1000, 3000, 0, 0}},
    };
    for (const auto& c : cases) {
        // A mixer on its own, without the audio system, so the test can choose the rate and
        // channel count.
        AudioMixer mixer(c.outRate, c.outChannels);
        AudioMixer::Voice v;
        v.id = 1;
        v.clip = Asset<AudioClip>("clip", std::make_shared<const AudioClip>(c.clip));
        mixer.submit({v});
        std::vector<std::int16_t> out(c.heard.size());
        // render() counts frames, not samples: six expected samples in stereo are three frames.
        mixer.render(out.data(), out.size() / static_cast<std::size_t>(c.outChannels));
        EXPECT_EQ(out, c.heard) << c.name;
    }
}

TEST_F(AudioTest, aWavFileInTheAudioFolderBecomesAClip) {
    writeWav(dir() / "audio" / "beep.wav", 8000, 1, 16, pcm16({0, 16000, -16000, 32767}));
    writeWav(dir() / "audio" / "wide.wav", 11025, 2, 16, pcm16({1, 2, 3, 4, 5, 6}));
    // The scene names the clip only as beep. With this root the name leads to beep.wav in the
    // audio folder, so the root must be set before the scene loads.
    engine.assets().setRoot(dir());

    addScene("S", R"({"objects": [{"name": "Door", "components": [
        {"type": "AudioSource", "clip": "beep", "playOnAwake": false}]}]})");
    loadNow("S");
    ASSERT_TRUE(errors().empty()) << errors()[0];
    const AudioClip& beep = *component<AudioSource>("Door").clip;
    EXPECT_EQ(beep.sampleRate(), 8000);
    EXPECT_EQ(beep.channels(), 1);
    EXPECT_EQ(beep.samples(), (std::vector<std::int16_t>{0, 16000, -16000, 32767}));
    EXPECT_DOUBLE_EQ(beep.duration(), 4.0 / 8000);

    auto wide = engine.assets().find<AudioClip>("wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->channels(), 2);
    // Six samples in two channels are three frames, and the duration is counted in frames.
    EXPECT_EQ(wide->frameCount(), 3u);
    EXPECT_DOUBLE_EQ(wide->duration(), 3.0 / 11025);
}

// The music is Ogg Vorbis: found by the same name, decoded whole, the WAV preferred when both are there.
TEST_F(AudioTest, anOggFileIsAClipByTheSameNameAndAWavOfThatNameComesFirst) {
    fs::create_directories(dir() / "audio");
    fs::copy_file(Engine::defaultAssetRoot() / "audio" / "menu-music.ogg", dir() / "audio" / "tune.ogg");
    fs::copy_file(Engine::defaultAssetRoot() / "audio" / "menu-music.ogg", dir() / "audio" / "both.ogg");
    // Two samples at 8000 Hz, against the music's 22050 Hz, so the sample rate at the end tells
    // which of the two files was taken.
    writeWav(dir() / "audio" / "both.wav", 8000, 1, 16, pcm16({7, 7}));
    // A library of its own, rooted in the temporary folder, so clips the fixture added to the
    // engine can't answer for the files.
    AssetLibrary library(dir());
    std::string error;
    auto tune = library.find<AudioClip>("tune", &error);
    ASSERT_TRUE(tune) << error;
    EXPECT_EQ(tune->sampleRate(), 22050);
    EXPECT_EQ(tune->channels(), 1);
    EXPECT_GT(tune->duration(), 10.0) << "the menu's tune runs for many seconds";
    std::int16_t loudest = 0;
    for (const std::int16_t v : tune->samples()) {
        loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(v)));
    }
    EXPECT_GT(loudest, 8000) << "decoded to sound, not silence";
    auto both = library.find<AudioClip>("both", &error);
    ASSERT_TRUE(both) << error;
    EXPECT_EQ(both->sampleRate(), 8000);
}

TEST_F(AudioTest, aFileThatIsNotA16BitWavIsRefusedWithItsName) {
    writeWav(dir() / "audio" / "eight.wav", 8000, 1, 8, {0, 128, 255});
    fs::create_directories(dir() / "audio");
    std::ofstream(dir() / "audio" / "junk.wav") << "not a wave";
    // Begins with the marker of an Ogg page, so a check of the first four bytes alone would let it
    // through.
    std::ofstream(dir() / "audio" / "noise.ogg") << "OggS and then nothing of Vorbis";
    AssetLibrary library(dir());
    struct Case {
        const char* name;
        const char* message;
    };
    // Only a part of each message is matched, because the texts may also hold the temporary
    // folder's path, which differs from run to run.
    const Case cases[] = {
        {"eight", "eight.wav: only 16-bit PCM WAV files are supported"},
        {"junk", "junk.wav: not a readable WAV file"},
        {"noise", "noise.ogg: not an Ogg Vorbis file"},
        {"nope", "no audio clip \"nope\" (looked for "},
    };
    for (const auto& c : cases) {
        std::string error;
        // A refusal is an empty result with the reason in the error string, not an exception.
        EXPECT_FALSE(library.find<AudioClip>(c.name, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(AudioTest, aSceneNamingAMissingClipFailsToLoadWithItsMessage) {
    // The clip's name is misspelt on purpose. The message has to lead to the scene file, the
    // object's path, the component and the field.
    addScene("Town", R"({"objects": [{"name": "Street", "children": [{"name": "Car", "components": [
        {"type": "AudioSource", "clip": "engien"}]}]}]})");
    loadNow("Town");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(R"(Town.json: object "Street/Car": component "AudioSource": field "clip": )"
                               R"(no audio clip "engien")"),
              std::string::npos)
        << errors()[0];
    // One bad field refuses the whole scene: not even the objects around it are created.
    EXPECT_EQ(engine.findPath("Street/Car"), nullptr);
}

TEST_F(AudioTest, theGamesOwnSoundsAreShortMono16BitClips) {
    // From here on clips come from the game's own asset folder. The bounds are wide enough for a
    // sound to be edited, but they catch a wrong rate, a stereo file or an overlong effect.
    engine.assets().setRoot(Engine::defaultAssetRoot());
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"menu-music", 20, 30}, {"gameplay-music", 20, 30}, {"click", 0.01, 2}, {"pick", 0.01, 2},
        {"drop", 0.01, 2},      {"sparkle", 0.01, 2},       {"door", 0.01, 2},  {"cash", 0.01, 2},
        {"engine", 0.5, 5},     {"car-door", 0.1, 1},
    };
    for (const auto& c : cases) {
        std::string error;
        auto clip = engine.assets().find<AudioClip>(c.name, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate(), 22050) << c.name;
        EXPECT_EQ(clip->channels(), 1) << c.name;
        EXPECT_GE(clip->duration(), c.minSeconds) << c.name;
        EXPECT_LE(clip->duration(), c.maxSeconds) << c.name;
    }
}

TEST_F(AudioTest, theDummyDriverPlaysWithoutASoundCard) {
    // SDL's silent driver still runs the audio thread at real-time pace, so the mixer is pulled.
    ASSERT_TRUE(audio().openDevice("dummy")) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_TRUE(audio().deviceOpen());
    EXPECT_EQ(audio().outputName(), "dummy");
    // An opened device mixes in stereo, while the tests without one hear a mono mix.
    EXPECT_EQ(audio().mixer().channels(), 2);
    addScene("S", kRadio);
    loadNow("S");
    component<AudioSource>("Radio").play();
    // The audio thread runs in real time, so the test waits for it instead of stepping frames. The
    // ten-second limit turns a thread that never pulls into a failed expectation, not a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio().mixer().framesRendered() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(audio().mixer().framesRendered(), 0u);
    // The clip is one second long, but no engine frame has run since play(), so the source still
    // counts as playing however long the wait took.
    EXPECT_TRUE(component<AudioSource>("Radio").isPlaying());
    audio().closeDevice();
    EXPECT_EQ(audio().outputName(), "null");
}

} // namespace
} // namespace errands::testing
