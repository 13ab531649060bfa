#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The fields of a configuration response, preset to a complete status-0 answer: CLASS_B,
// 2 splitters, codes 1, 2, 3, 4, 0 in every group, music on zone 5, paging ENABLED, 10 s,
// maximum paging duration in force with 5 minutes.
struct Response {
    std::uint8_t status = 0;
    std::uint8_t audioClass = 1;
    std::uint8_t splitters = 2;
    Bytes groups;
    Bytes music = {5};
    Bytes options = {0, 10, 1, 5};

    Response() {
        for (int g = 0; g < 9; ++g)
            groups.insert(groups.end(), {static_cast<std::uint8_t>(91 + g), 1, 2, 3, 4, 0});
    }
    Bytes Body() const {
        Bytes body = {0, 253, 6, 2, status, audioClass, splitters};
        body.insert(body.end(), groups.begin(), groups.end());
        body.push_back(static_cast<std::uint8_t>(music.size()));
        body.insert(body.end(), music.begin(), music.end());
        body.insert(body.end(), options.begin(), options.end());
        return body;
    }
};
