// The music byte code, one line per command that is not a note, in the order of their bytes. It
// is included with MUSIC_COMMAND defined to build the MusicCommand enum, the table the sequencer,
// the compiler, the listing and the tests read, and the sequencer's dispatch; it undefines it at
// its end. A note (bytes 0 to 95) is a command of its own, "Note", with a length operand, that the
// table adds. Every other byte stops the voice when it runs.
//
//   MUSIC_COMMAND(name, byte, letter, flow, operand kinds...)  // what it does
//
// name      the enumerator is kCmd<name> and the sequencer's handler Run<name>; bytes are stored
//           in music files and never change
// letter    the command's letter in the byte code's documentation, listed beside its name
// flow      where the voice goes after it (MusicFlow in music_commands.h)
// operands  the kinds of its operands, in order (MusicOperand in music_commands.h)

// clang-format off
MUSIC_COMMAND(Rest,            99, 'c', kNext, kLength)                  // silence for a length
MUSIC_COMMAND(Volume,         100, 'd', kNext, kByte)                    // the voice's volume
MUSIC_COMMAND(EnvelopeSpeed,  101, 'e', kNext, kByte)                    // the envelope's step per advance
MUSIC_COMMAND(Tone,           102, 'f', kNext, kByte)                    // select a tone, 0 to 111
MUSIC_COMMAND(Tempo,          103, 'g', kNext, kWord)                    // the tempo of every voice
MUSIC_COMMAND(Jump,           104, 'h', kJump, kOffset)                  // go on at this command's offset plus the operand
MUSIC_COMMAND(Tie,            105, 'i', kNext)                           // the next note goes on from this one
MUSIC_COMMAND(Portamento,     106, 'j', kNext, kNote, kNote, kLength)    // slide from a note to another over a length
MUSIC_COMMAND(Envelope,       107, 'k', kNext, kByte)                    // select an envelope, 0 to 15
MUSIC_COMMAND(Wait,           108, 'l', kNext)                           // wait until no voice plays, then go on together
MUSIC_COMMAND(Comment,        109, 'm', kNext, kText)                    // a text, passed over
MUSIC_COMMAND(Detune,         110, 'n', kNext, kSigned)                  // pitch offset in 2048ths of the note
MUSIC_COMMAND(Text,           111, 'o', kNext, kText)                    // a text, passed over
MUSIC_COMMAND(Nothing,        112, 'p', kNext)                           // no effect
MUSIC_COMMAND(DefineTone,     113, 'q', kNext, kByte, kTable)            // a tone's 32 samples
MUSIC_COMMAND(DefineEnvelope, 114, 'r', kNext, kByte, kTable)            // an envelope's 32 steps
MUSIC_COMMAND(Vibrato,        115, 's', kNext, kSigned, kSigned, kSigned) // restart, speed, depth
MUSIC_COMMAND(OneShot,        116, 't', kNext, kByte)                    // 1: wave tones play once
MUSIC_COMMAND(LoadWaveTone,   117, 'u', kNext, kText, kByte)             // a wave file into tone 96 to 111
MUSIC_COMMAND(Stop,           255, '-', kEnd)                            // stop the voice; it stays on this byte
// clang-format on

#undef MUSIC_COMMAND
