// quillorn-gen: synthetic save states, and the files Quillorn must make of them.
//
// A save state here is a flat array of bytes: zero everywhere except at the
// places where the game's data lie for the chosen emulator. Those are filled
// from a small random generator seeded by --seed, so every fixture is
// reproducible, with a few values forced to the cases that matter (negative
// words, injured pairs). The expected player and team files are printed with
// the plain printf formats of the two files, independently of Quillorn's own
// writers, so the golden files check one implementation against another.
//
//   quillorn-gen state --emulator NAME [--partial] [--size N] [--seed S]
//                      [--team1 ABC] [--team2 XYZ] [--expect-dir DIR] OUT
//   quillorn-gen season --emulator NAME --count N --dir DIR [--seed S] [--teams T]
//   quillorn-gen render --emulator NAME [--partial] --path PATH --expect-dir DIR IMAGE
//   quillorn-gen league --emulator NAME --dir DIR [--seed S]
//   quillorn-gen weeks --emulator NAME --dir DIR [--seed S]
//
// render prints the expected files of an existing flat image (laid out as the
// emulator's fixed offsets say) as if it were read from PATH, which gives the
// game number.
//
// league makes a small season for the season book's tests: six teams, each
// pair meeting twice, as DIR/gameNN.st0 (NN = 01 to 30), with the files
// Quillorn must make of each in DIR/expected/gameNN_player.txt and
// gameNN_team.txt. Game 2 is a tie and game 5 a shut-out, whatever the
// random scores would have been.
//
// weeks makes a league's season for the league book's tests: twelve teams,
// 14 weeks of six games (each team's opponents in turn, by the circle
// method, then the first three rounds again with the teams turned round), as
// DIR/AAA-BBB_wkNN.st0 (NN the week, which is the game number), with their
// files in DIR/expected/AAA-BBB_wkNN_player.txt and _team.txt, and the
// schedule of 16 weeks (the last two still to play) in DIR/schedule.txt, one
// line "week team1 team2" a game. The first game of week 4 is a tie.
//
// Team names take the escapes \n and \xHH.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Profile {
    const char* name;
    bool virtuanes;
    long teamNames, playerBlock, score, extra;
    long size;  // a typical file size
};

const Profile profiles[] = {
    {"nesticle", false, 20137, 1030, 9109, 1678, 26900},
    {"nestopia", false, 3087, 5781, 973, 6429, 13600},
    {"virtuanes", true, 19382, 3526, 1077, 4174, 25444},
};

struct Image {
    std::vector<std::uint8_t> bytes;
    int at(long offset) const {
        return offset >= 0 && offset < static_cast<long>(bytes.size())
                   ? bytes[static_cast<std::size_t>(offset)]
                   : -1;
    }
    void put(long offset, int value) {
        if (offset >= 0 && offset < static_cast<long>(bytes.size()))
            bytes[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    }
};

// The offsets a VirtuaNES file of a cartridge without battery uses.
Profile effective(Profile p, long size, bool partial) {
    if (p.virtuanes && size == 17252) {
        p.teamNames = 11190;
        p.playerBlock = 3610;
        p.extra = 4258;
    }
    if (partial) p.teamNames = 0;
    return p;
}

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            out += static_cast<char>(std::strtol(s.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Fills every region that the offsets name; names are written with a zero
// after them, as a game's name table would not hold one, but a zero stops
// the name in any case.
Image makeState(const Profile& full, long size, unsigned seed, const std::string& team1,
                const std::string& team2) {
    Image image{std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0)};
    const Profile p = effective(full, size, false);
    std::mt19937 rng(seed);
    auto byte = [&] { return static_cast<int>(rng() % 256); };
    auto small = [&] { return static_cast<int>(rng() % 40); };
    for (std::size_t i = 0; i < team1.size(); ++i)
        image.put(p.teamNames + static_cast<long>(i), team1[i]);
    for (std::size_t i = 0; i < team2.size(); ++i)
        image.put(p.teamNames + 32 + static_cast<long>(i), team2[i]);
    // A word: mostly a count of yards, now and then a loss (high byte FF).
    auto putWord = [&](long at) {
        const int yards =
            static_cast<int>(rng() % 8 == 0 ? 255 - rng() % 20 + 0xFF00 : rng() % 400);
        image.put(at, yards & 0xFF);
        image.put(at + 1, (yards >> 8) & 0xFF);
    };
    for (int team = 0; team < 2; ++team) {
        const long block = p.playerBlock + 261L * team;
        for (long i = 0; i < 242; ++i) image.put(block + i, small());
        // Where the words lie in each record: the quarterbacks', the running
        // backs', receivers' and tight ends', the defenders', the punter's.
        for (long q = 0; q < 2; ++q) {
            putWord(block + 10 * q + 4);
            putWord(block + 10 * q + 7);
        }
        for (long r = 0; r < 10; ++r) {
            for (long g = 0; g < 4; ++g) putWord(block + 20 + 16 * r + 4 * g + 1);
        }
        for (long d = 0; d < 11; ++d) putWord(block + 180 + 5 * d + 2);
        putWord(block + 239 + 1);
        for (long i = 242; i < 261; ++i) image.put(block + i, 0x5A);  // never read
        for (long i = 0; i < 3; ++i) image.put(block + 250 + i, byte());
        for (long i = 0; i < 11; ++i) image.put(p.playerBlock + 7034 + 11L * team + i, small());
    }
    // A few values forced to the cases that matter.
    image.put(p.playerBlock + 4, 0x2C);  // QB1 word 4-5 = 300
    image.put(p.playerBlock + 5, 0x01);
    image.put(p.playerBlock + 20 + 13, 0xF6);  // RB1 word 13-14 = -9
    image.put(p.playerBlock + 20 + 14, 0xFF);
    image.put(p.playerBlock + 36 + 1, 0xFF);  // RB2 word 1-2: FF FF = 0
    image.put(p.playerBlock + 36 + 2, 0xFF);
    image.put(p.playerBlock + 52 + 5, 0x00);  // RB3 word 5-6: 00 80 = -32640
    image.put(p.playerBlock + 52 + 6, 0x80);
    image.put(p.playerBlock + 250, 0xC9);  // team 1: QB1 injured, QB2 pair 10, RB2 pair 01
    // Scores are kept in binary-coded decimal: 0x14 is 14 points.
    auto bcd = [](int n) { return (n / 10) * 16 + n % 10; };
    for (long team = 0; team < 2; ++team) {
        int total = 0;
        for (long period = 0; period < 4; ++period) {
            const int points = static_cast<int>(rng() % 4) * 7 - (rng() % 5 == 0 ? 4 : 0);
            const int scored = points < 0 ? 3 : points;
            total += scored;
            image.put(p.score + 5 * team + period, bcd(scored));
        }
        image.put(p.score + 5 * team + 4, bcd(total));
    }
    image.put(p.extra, byte());
    image.put(p.extra + 1, byte());
    return image;
}

// ---- The expected files, printed the plain way -----------------------------

int word(int lo, int hi) {
    return hi < 128 ? hi * 256 + lo : lo - 255 * (256 - hi);
}

struct Reader {
    const Image& image;
    long pos = 0;
    int next() {
        const int b = image.at(pos);
        if (b >= 0) ++pos;
        return b;
    }
    std::string text() {
        std::string s;
        bool ended = false;
        for (int i = 0; i < 3; ++i) {
            const int c = next();
            if (c < 0) break;
            if (c == 0) ended = true;
            if (!ended) s += static_cast<char>(c);
            if (c == '\n') break;
        }
        return s;
    }
};

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return std::string(buf, static_cast<std::size_t>(n));
}

struct Expected {
    std::string player, team;
};

Expected expectedFiles(const Image& image, const Profile& full, bool partial,
                       const std::string& path) {
    const Profile p = effective(full, static_cast<long>(image.bytes.size()), partial);
    Reader r{image};
    std::string names[2] = {"AAA", "BBB"};
    if (p.teamNames != 0) {
        r.pos = p.teamNames;
        names[0] = r.text();
        r.pos = p.teamNames + 32;
        names[1] = r.text();
    }
    const std::size_t n = path.size();
    const char a = n >= 6 ? path[n - 6] : 0, b = n >= 5 ? path[n - 5] : 0;
    const bool da = a >= '0' && a <= '9', db = b >= '0' && b <= '9';
    const int game = da ? 10 * (a - '0') + (db ? b - '0' : 0) : db ? b - '0' : 0;

    static const char* offense[12] = {"QB1", "QB2", "RB1", "RB2", "RB3", "RB4",
                                      "WR1", "WR2", "WR3", "WR4", "TE1", "TE2"};
    static const char* defense[11] = {"DL1", "DL2", "DL3", "LB1", "LB2", "LB3",
                                      "LB4", "DB1", "DB2", "DB3", "DB4"};
    int col7[2] = {0, 0}, col18[2] = {0, 0};
    std::string lists[2];
    Expected out;
    for (int t = 0; t < 2; ++t) {
        const char* own = names[t].c_str();
        const char* opp = names[1 - t].c_str();
        const long block = p.playerBlock + 261L * t;
        r.pos = block + 250;
        const char* status[12];
        std::string list;
        for (int i = 0; i < 3; ++i) {
            const int f = r.next();
            for (int k = 0; k < 4; ++k) {
                const int mask = 0xC0 >> (2 * k);
                const bool hurt = (f & mask) == mask;
                status[4 * i + k] = hurt ? "INJURED" : "OK";
                if (hurt) list += std::string(offense[4 * i + k]) + "/";
            }
        }
        lists[t] = list.empty() ? "NONE" : list.substr(0, list.size() - 1);
        r.pos = block;
        for (int q = 0; q < 2; ++q) {
            int v[10];
            for (int& x : v) x = r.next();
            const int w45 = word(v[4], v[5]), w78 = word(v[7], v[8]);
            col7[t] += w45;
            col18[t] += w78;
            out.player += format(
                "%s%s,%d,%d,%d,%d,%d,%d,0,0,0,0,0,0,0,0,0,%d,%d,%d,0,0,0,0,0,0,0,0,0,0,0,%s,%s,%"
                "s\r\n",
                own, offense[q], game, v[0], v[1], v[2], v[3], w45, v[6], w78, v[9], own, opp,
                status[q]);
        }
        for (int s = 2; s < 12; ++s) {
            int v[16];
            for (int& x : v) x = r.next();
            col18[t] += word(v[13], v[14]);
            out.player += format(
                "%s%s,%d,0,0,0,0,0,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,0,0,0,0,0,0,0,0,0,0,0,%s,%s,"
                "%s\r\n",
                own, offense[s], game, v[0], word(v[1], v[2]), v[3], v[4], word(v[5], v[6]), v[7],
                v[8], word(v[9], v[10]), v[11], v[12], word(v[13], v[14]), v[15], own, opp,
                status[s]);
        }
        for (int d = 0; d < 11; ++d) {
            const int side = image.at(p.playerBlock + 7034 + 11L * t + d);
            int v[5];
            for (int& x : v) x = r.next();
            out.player += format(
                "%s%s,%d,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,%d,%d,%d,%d,%d,0,0,0,0,0,0,%s,%s,OK\r\n",
                own, defense[d], game, side, v[0], v[1], word(v[2], v[3]), v[4], own, opp);
        }
        int k[4];
        for (int& x : k) x = r.next();
        out.player += format(
            "%s%s,%d,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,%d,%d,%d,%d,0,0,%s,%s,OK\r\n", own,
            "K", game, k[0], k[1], k[2], k[3], own, opp);
        const int p0 = r.next(), p1 = r.next(), p2 = r.next();
        out.player +=
            format("%s%s,%d,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,%d,%d,%s,%s,OK",
                   own, "P", game, p0, word(p1, p2), own, opp);
        if (t == 0) out.player += "\r\n";
    }
    int s[10];
    r.pos = p.score;
    for (int& x : s) x = r.next();
    int e[2];
    r.pos = p.extra;
    for (int& x : e) x = r.next();
    for (int t = 0; t < 2; ++t) {
        const int o = 1 - t;
        const int* mine = s + 5 * t;
        const int* theirs = s + 5 * o;
        const int win = mine[4] > theirs[4], loss = mine[4] < theirs[4], tie = mine[4] == theirs[4];
        out.team += format(
            t == 0 ? "%s,%d,%d,%d,%d,%d,%d,%d,%X,%X,%X,%X,%X,%X,%X,%X,%X,%X,%d,%d,%d,%s,%s\r\n"
                   : "%s,%d,%d,%d,%d,%d,%d,%d,%X,%X,%X,%X,%X,%X,%X,%X,%X,%X,%d,%d,%d,%s,%s",
            names[t].c_str(), game, col18[t], col7[t], col18[o], col7[o], e[t], e[o],
            static_cast<unsigned>(mine[0]), static_cast<unsigned>(mine[1]),
            static_cast<unsigned>(mine[2]), static_cast<unsigned>(mine[3]),
            static_cast<unsigned>(theirs[0]), static_cast<unsigned>(theirs[1]),
            static_cast<unsigned>(theirs[2]), static_cast<unsigned>(theirs[3]),
            static_cast<unsigned>(mine[4]), static_cast<unsigned>(theirs[4]), win, loss, tie,
            names[o].c_str(), lists[t].c_str());
    }
    return out;
}

// ---- Command line -----------------------------------------------------------

bool writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// The expected files of a state, player.txt and team.txt, in folder dir.
bool writeExpected(const Expected& e, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    return writeFile(dir / "player.txt", e.player.data(), e.player.size()) &&
           writeFile(dir / "team.txt", e.team.data(), e.team.size());
}

int usage() {
    std::cerr << "usage: quillorn-gen state --emulator NAME [--partial] [--size N] [--seed S]\n"
                 "                          [--team1 ABC] [--team2 XYZ] [--expect-dir DIR] OUT\n"
                 "       quillorn-gen season --emulator NAME --count N --dir DIR [--seed S] "
                 "[--teams T]\n"
                 "       quillorn-gen render --emulator NAME [--partial] --path PATH "
                 "--expect-dir DIR IMAGE\n"
                 "       quillorn-gen league --emulator NAME --dir DIR [--seed S]\n"
                 "       quillorn-gen weeks --emulator NAME --dir DIR [--seed S]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    const Profile* profile = nullptr;
    bool partial = false;
    long size = -1, count = 0, teamCount = 16;
    unsigned seed = 1;
    std::string team1 = "NYG", team2 = "DAL", expectDir, dir, out, path;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) std::exit(usage());
            return argv[++i];
        };
        if (arg == "--emulator") {
            const std::string name = value();
            for (const Profile& p : profiles) {
                if (name == p.name) profile = &p;
            }
        } else if (arg == "--partial") {
            partial = true;
        } else if (arg == "--size") {
            size = std::stol(value());
        } else if (arg == "--seed") {
            seed = static_cast<unsigned>(std::stoul(value()));
        } else if (arg == "--team1") {
            team1 = unescape(value());
        } else if (arg == "--team2") {
            team2 = unescape(value());
        } else if (arg == "--expect-dir") {
            expectDir = value();
        } else if (arg == "--count") {
            count = std::stol(value());
        } else if (arg == "--teams") {
            teamCount = std::stol(value());
        } else if (arg == "--dir") {
            dir = value();
        } else if (arg == "--path") {
            path = value();
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return usage();
        }
    }
    if (profile == nullptr) return usage();
    if (size < 0) size = profile->size;

    if (mode == "state" && !out.empty()) {
        const Image image = makeState(*profile, size, seed, team1, team2);
        if (!writeFile(out, image.bytes.data(), image.bytes.size())) return 1;
        if (!expectDir.empty()) {
            const Expected e =
                expectedFiles(image, *profile, partial, std::filesystem::absolute(out).string());
            if (!writeExpected(e, expectDir)) return 1;
        }
        return 0;
    }
    if (mode == "render" && !out.empty() && !path.empty() && !expectDir.empty()) {
        std::ifstream in(out, std::ios::binary);
        Image image{std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})};
        if (!in.good() && !in.eof()) return 1;
        const Expected e = expectedFiles(image, *profile, partial, path);
        return writeExpected(e, expectDir) ? 0 : 1;
    }
    if (mode == "league" && !dir.empty()) {
        namespace fs = std::filesystem;
        static const char* teams[] = {"NYG", "DAL", "PHI", "WAS", "CHI", "DET"};
        fs::create_directories(fs::path(dir) / "expected");
        int game = 0;
        for (int round = 0; round < 2; ++round) {
            for (int a = 0; a < 6; ++a) {
                for (int b = a + 1; b < 6; ++b) {
                    ++game;
                    const bool home = round == 0;
                    Image image = makeState(*profile, size, seed + static_cast<unsigned>(game),
                                            teams[home ? a : b], teams[home ? b : a]);
                    const Profile p = effective(*profile, size, false);
                    if (game == 2) image.put(p.score + 9, image.at(p.score + 4));  // a tie
                    if (game == 5) {  // team 2 scores nothing
                        for (long i = 5; i < 10; ++i) image.put(p.score + i, 0);
                    }
                    char name[32];
                    std::snprintf(name, sizeof name, "game%02d", game);
                    const fs::path state = fs::path(dir) / (std::string(name) + ".st0");
                    if (!writeFile(state, image.bytes.data(), image.bytes.size())) return 1;
                    const Expected e =
                        expectedFiles(image, *profile, false, fs::absolute(state).string());
                    const fs::path expected = fs::path(dir) / "expected";
                    if (!writeFile(expected / (std::string(name) + "_player.txt"), e.player.data(),
                                   e.player.size()) ||
                        !writeFile(expected / (std::string(name) + "_team.txt"), e.team.data(),
                                   e.team.size()))
                        return 1;
                }
            }
        }
        return 0;
    }
    if (mode == "weeks" && !dir.empty()) {
        namespace fs = std::filesystem;
        static const char* teams[] = {"NYG", "DAL", "PHI", "WAS", "CHI", "DET",
                                      "GB",  "MIN", "SF",  "LA",  "NO",  "ATL"};
        fs::create_directories(fs::path(dir) / "expected");
        std::ofstream schedule(fs::path(dir) / "schedule.txt", std::ios::binary);
        for (int week = 1; week <= 16; ++week) {
            // The circle: team 0 stays, the others turn one place a round.
            const int round = week <= 11 ? week - 1 : week - 12;
            const bool turned = week > 11;
            int circle[12];
            circle[0] = 0;
            for (int i = 1; i < 12; ++i) circle[i] = 1 + (i - 1 + round) % 11;
            for (int i = 0; i < 6; ++i) {
                int a = circle[i], b = circle[11 - i];
                if ((round + i) % 2 == 1) std::swap(a, b);
                if (turned) std::swap(a, b);
                schedule << week << ' ' << teams[a] << ' ' << teams[b] << '\n';
                if (week > 14) continue;
                Image image = makeState(*profile, size, seed + static_cast<unsigned>(week * 16 + i),
                                        teams[a], teams[b]);
                const Profile p = effective(*profile, size, false);
                if (week == 4 && i == 0) image.put(p.score + 9, image.at(p.score + 4));  // a tie
                char name[48];
                std::snprintf(name, sizeof name, "%s-%s_wk%02d", teams[a], teams[b], week);
                const fs::path state = fs::path(dir) / (std::string(name) + ".st0");
                if (!writeFile(state, image.bytes.data(), image.bytes.size())) return 1;
                const Expected e =
                    expectedFiles(image, *profile, false, fs::absolute(state).string());
                const fs::path expected = fs::path(dir) / "expected";
                if (!writeFile(expected / (std::string(name) + "_player.txt"), e.player.data(),
                               e.player.size()) ||
                    !writeFile(expected / (std::string(name) + "_team.txt"), e.team.data(),
                               e.team.size()))
                    return 1;
            }
        }
        return schedule.good() ? 0 : 1;
    }
    if (mode == "season" && count > 0 && !dir.empty() && teamCount >= 2 && teamCount <= 676) {
        std::filesystem::create_directories(dir);
        static const char* named[] = {"NYG", "DAL", "PHI", "WAS", "CHI", "DET", "GB", "MIN",
                                      "SF",  "LA",  "NO",  "ATL", "BUF", "MIA", "NE", "NYJ"};
        // Past the sixteen, teams Q followed by two letters (QAA, QAB, ...).
        std::vector<std::string> teams;
        for (long t = 0; t < teamCount; ++t) {
            teams.push_back(t < 16 ? std::string(named[t])
                                   : std::string{'Q', static_cast<char>('A' + (t - 16) / 26),
                                                 static_cast<char>('A' + (t - 16) % 26)});
        }
        const long pairings = teamCount * (teamCount - 1);
        const long distinct = pairings * 100;
        for (long g = 0; g < count; ++g) {
            char name[32];
            std::snprintf(name, sizeof name, "game%06ld.st%ld", g, g % 10);
            // Game g is game g % 100 of the pairing g / 100, each of the
            // pairings of two of the teams in turn: with 16 teams up to 24,000
            // games (with 33, 105,600) have files of their own names, as the
            // games of a real season do. Past those, game g is game
            // g % distinct again, byte for byte: the same games given twice,
            // as a season's folder and its copy.
            const long pairing = (g / 100) % pairings;
            const long home = pairing / (teamCount - 1), awayIndex = pairing % (teamCount - 1);
            const long away = awayIndex >= home ? awayIndex + 1 : awayIndex;
            const Image image = makeState(
                *profile, size, seed + static_cast<unsigned>(g % distinct),
                teams[static_cast<std::size_t>(home)], teams[static_cast<std::size_t>(away)]);
            if (!writeFile(std::filesystem::path(dir) / name, image.bytes.data(),
                           image.bytes.size()))
                return 1;
        }
        return 0;
    }
    return usage();
}
