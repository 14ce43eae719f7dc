/*
 * Holds the song texts as constant data; position is the only numbering, so song 1 is element 0
 * and moving a row renumbers songs.
 */
#include "content/song_titles.h"

#include "pc/zoz2.h"

namespace zv {

using zv::operator""_z;

const std::array<JukeboxSong, 10> kJukeboxSongs = {{
    {u8"Kakukk2.AMD"_z, u8"Kakukk"_z},
    {u8"Airstrike"_z, u8"Kakukk"_z},
    {u8"Dangerous Mission"_z, u8"Dob"_z},
    {u8"Shiny polished gems"_z, u8"Kakukk"_z},
    {u8"Tremors of fear"_z, u8"Dob"_z},
    {u8"Murder In The City"_z, u8"Rezgő"_z},
    {u8"Orkok és emberek"_z, u8"Kakukk"_z},
    {u8"Shelter"_z, ""},
    {u8"Wvglider"_z, ""},
    {u8"Neointro"_z, ""},
}};

}  // namespace zv
