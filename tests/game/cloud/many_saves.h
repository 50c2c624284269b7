#pragma once

#include <cstdio>
#include <string>

// A collection of `count` track saves of `pieces` pieces each, laid out as the game stores
// them (without pictures, as in the cloud copy); about 27 kB a save at 300 pieces. Every piece
// carries a note with a two-byte character, so the cuts between parts meet such characters.
inline std::string ManySaves(int count, int pieces) {
    std::string text = "{";
    char buffer[160];
    for (int s = 0; s < count; ++s) {
        const std::string id = "save-0105202700" + std::to_string(1000 + s);
        if (s) text += ",";
        text += "\"" + id + "\":{\"id\":\"" + id + "\",\"time\":\"01/05/2027 00:00:00\",\"distance\":\"" + std::to_string(s) +
                ".5\",\"rot\":\"-1.647684,142.8252,0\",\"data\":{\"sizexz\":20,\"sizey\":3,\"playerid\":0},\"track\":{";
        for (int p = 0; p < pieces; ++p) {
            std::snprintf(buffer, sizeof buffer, "%s\"%d\":{\"id\":%d,\"transform\":\"%.6f,%.5f,%.6f,0,%d,0\",\"note\":\"pièce %d de la piste %d\"}",
                          p ? "," : "", p, (p * 7 + s) % 14, -1.0 + p * 0.0123457, 0.02 + (p % 3) * 0.3, 0.987654 - p * 0.0031,
                          (p % 4) * 90, p, s);
            text += buffer;
        }
        text += "}}";
    }
    return text + "}";
}
