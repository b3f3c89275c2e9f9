// drivesim: a simulated drive. Creates a pseudo-terminal, prints its path on the first line of
// standard output and answers Modbus RTU requests on it from a register map or a drive database.
#include "FaultRule.h"
#include "RegisterMap.h"
#include "drivelink/WireTiming.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <modbus/modbus.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct Options
{
    int station = 31;
    int baud = 9600;
    char parity = 'N';
    int stopBits = 1;
    bool pace = false;
    double turnaround = 3.5;
    bool dropWhileBusy = false;
    unsigned seed = 1;
    std::string log;
    std::string map;
    std::string database;
    RegisterMap::DriveChoice choice;
    std::vector<FaultRule> faults;
};

// The option names and their placeholders are the ones the README uses.
const char* usage =
    "usage: drivesim [OPTION]...\n"
    "A simulated drive: a Modbus RTU slave on a new pseudo-terminal, whose path is the first line\n"
    "printed. It runs until it is stopped (Ctrl+C).\n"
    "\n"
    "The drive:\n"
    "  --database FILE     drive database (default: PLOX_STD.PLOXDATA beside drivesim)\n"
    "  --series NAME       drive series by name, for example TVC (default: the first)\n"
    "  --version VERSION   software version, for example 2110 (default: the series' first)\n"
    "  --model KVAVAL      model by its kVA code in the database, for example 75 (default: the\n"
    "                      series' first)\n"
    "  --control VALUE     control method by its value (default: the first)\n"
    "  --init VALUE        initialization mode (region) by its value (default: the first)\n"
    "  --running           the motor runs: the run bit is set and every monitor moves; without it\n"
    "                      speed, frequency, current, power, torque and output voltage read 0 and\n"
    "                      the DC bus voltage holds steady\n"
    "  --reverse           with --running: the motor turns in reverse (the reverse bit is set and\n"
    "                      speed and torque read negative)\n"
    "  --fault-code CODE   value of the fault registers (default 0, no fault)\n"
    "  --climbing-monitors the monitors step up by 7 at every read instead of following the clock\n"
    "  --map FILE          a register map instead of a database: lines \"REG VALUE [rw|ro|moving]\";\n"
    "                      a moving register steps up by 7 at every read\n"
    "\n"
    "The line:\n"
    "  --station N         station address 1..247 (default 31; the program's setup window shows it\n"
    "                      in hexadecimal, 31 as \":1F\")\n"
    "  --baud B            baud rate (default 9600)\n"
    "  --parity N|E|O      parity (default N)\n"
    "  --stopbits 1|2      stop bits (default 1)\n"
    "  --pace              every byte leaves at its wire time at that baud rate\n"
    "  --turnaround C      characters of silence between a request and its reply (default 3.5);\n"
    "                      0 answers as soon as the request is in\n"
    "  --log FILE          records each request (time, function, register, value) and each reply\n"
    "  --fault RULE        injects a fault; repeatable. RULE:\n"
    "                      kind=K[,fc=F][,reg=R][,regs=N|N-M|N-][,on=N|N-M|N-|all][,pct=P]\n"
    "                      [,ms=T|T1-T2][,at=P][,code=C][,n=B][,run=R]\n"
    "                      K: noreply delay late split truncate badcrc station function count\n"
    "                      register value exception echo garbage flood hangup hold short long copy\n"
    "                      twice\n"
    "                      hold: the reply waits for the next request and goes out ahead of its\n"
    "                      reply; short, long: a read reply with one register less or more; copy:\n"
    "                      a copy of the previous reply goes out as the request arrives, the reply\n"
    "                      itself ms later (2 unless given); twice: the reply goes out again ms\n"
    "                      after its last byte (5 unless given), as a repeater on the line would\n"
    "                      send it: at its time, or right behind a frame on the line then (the\n"
    "                      drive's reply waits for it); several may be pending\n"
    "                      regs: only reads of that many registers (regs=2- for block reads)\n"
    "                      on: the matching requests (counted from 1) it is for; pct: of those, each\n"
    "                      meets it with a chance of P percent; ms: how late a delayed reply leaves,\n"
    "                      or the gap in a split one, T1-T2 drawn anew each time; n: bytes of noise\n"
    "                      before (garbage) or after (flood) the reply, where noise before a delayed\n"
    "                      reply still comes at once; run: an occurrence that meets the fault makes\n"
    "                      the next R-1 matching requests meet it too\n"
    "  --seed N            the draw of pct and of ms ranges (default 1)\n"
    "  --drop-while-busy   requests that arrive while a reply is prepared or sent are ignored, as\n"
    "                      some drives do (not those that arrive while a repeat is sent); without\n"
    "                      it they are answered in order after it, late ones late\n";

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleepUntil(double t)
{
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(t);
    ts.tv_nsec = static_cast<long>((t - static_cast<double>(ts.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        std::string error;
        if (a == "--help" || a == "-h") {
            std::printf("%s", usage);
            std::exit(0);
        }
        if (a == "--station")
            o.station = std::atoi(value().c_str());
        else if (a == "--baud")
            o.baud = std::atoi(value().c_str());
        else if (a == "--parity")
            o.parity = value().c_str()[0];
        else if (a == "--stopbits")
            o.stopBits = std::atoi(value().c_str());
        else if (a == "--pace")
            o.pace = true;
        else if (a == "--turnaround")
            o.turnaround = std::strtod(value().c_str(), nullptr);
        else if (a == "--drop-while-busy")
            o.dropWhileBusy = true;
        else if (a == "--seed")
            o.seed = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 0));
        else if (a == "--log")
            o.log = value();
        else if (a == "--map")
            o.map = value();
        else if (a == "--database")
            o.database = value();
        else if (a == "--series")
            o.choice.series = value();
        else if (a == "--version")
            o.choice.version = std::atol(value().c_str());
        else if (a == "--model")
            o.choice.model = std::atol(value().c_str());
        else if (a == "--control")
            o.choice.control = std::atol(value().c_str());
        else if (a == "--init")
            o.choice.initMode = std::atol(value().c_str());
        else if (a == "--running")
            o.choice.running = true;
        else if (a == "--reverse")
            o.choice.reverse = true;
        else if (a == "--climbing-monitors")
            o.choice.climbingMonitors = true;
        else if (a == "--fault-code")
            o.choice.faultCode = std::atoi(value().c_str());
        else if (a == "--fault") {
            FaultRule rule;
            if (!FaultRule::parse(value(), rule, error)) {
                std::fprintf(stderr, "drivesim: %s\n", error.c_str());
                return false;
            }
            o.faults.push_back(rule);
        } else {
            std::fprintf(stderr, "drivesim: unknown option %s\n%s", a.c_str(), usage);
            return false;
        }
    }
    if (!o.map.empty() && !o.database.empty()) {
        std::fprintf(stderr, "%s", usage);
        return false;
    }
    if (o.map.empty() && o.database.empty()) {
        // The standard drive database beside the program.
        std::string self = argv[0];
        char buffer[4096];
        const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0)
            self.assign(buffer, static_cast<size_t>(n));
        const auto slash = self.rfind('/');
        o.database =
            (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/PLOX_STD.PLOXDATA";
    }
    if (o.station < 1 || o.station > 247 || o.baud <= 0 || !(o.turnaround >= 0) ||
        (o.stopBits != 1 && o.stopBits != 2) || (o.parity != 'N' && o.parity != 'E' && o.parity != 'O')) {
        std::fprintf(stderr, "%s", usage);
        return false;
    }
    return true;
}

// The line: the pseudo-terminal's master side, written at wire speed when pacing.
class Line
{
public:
    Line(int fd, double charTime) : fd_(fd), charTime_(charTime) {}

    // Sends bytes starting at `start`; with pacing each byte leaves at its own wire time.
    // `beforeLast` runs just before the last byte is handed to the line.
    // Returns the time just before the last byte was handed to the line, so that a gap measured from
    // it is never longer than the one the far side saw.
    double send(const std::vector<uint8_t>& bytes, double start, const std::function<void()>& beforeLast = {})
    {
        if (bytes.empty()) {
            if (beforeLast)
                beforeLast();
            return start;
        }
        double last = start;
        if (charTime_ <= 0) {
            sleepUntil(start);
            if (beforeLast)
                beforeLast();
            last = now();
            writeAll(bytes.data(), bytes.size());
            return last;
        }
        for (size_t i = 0; i < bytes.size(); ++i) {
            sleepUntil(start + static_cast<double>(i + 1) * charTime_);
            if (i + 1 == bytes.size() && beforeLast)
                beforeLast();
            last = now();
            writeAll(&bytes[i], 1);
        }
        return last;
    }

private:
    void writeAll(const uint8_t* p, size_t n)
    {
        while (n > 0) {
            const ssize_t w = ::write(fd_, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return;
            p += w;
            n -= static_cast<size_t>(w);
        }
    }
    int fd_;
    double charTime_;
};

uint16_t crc16(const uint8_t* p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void recrc(std::vector<uint8_t>& frame)
{
    if (frame.size() < 4)
        return;
    const uint16_t crc = crc16(frame.data(), frame.size() - 2);
    frame[frame.size() - 2] = static_cast<uint8_t>(crc & 0xFF);
    frame[frame.size() - 1] = static_cast<uint8_t>(crc >> 8);
}

// Cuts the bytes the master sends into request frames, as a drive on the line does: a frame ends
// at a silence of 3.5 characters, or as soon as its bytes make a whole request (function 1 to 6:
// eight bytes) with a good CRC, so that a request is never held back waiting for more bytes.
class RequestReader
{
public:
    RequestReader(int fd, double silence) : fd_(fd), silence_(silence) {}

    enum class Got
    {
        Frame,    // a frame and the time its first byte arrived
        Deadline, // the deadline came while no byte of a frame was in
        Gone,     // the line is gone
    };

    // The next frame, or the deadline when it comes first. A frame that has begun to arrive is read
    // to its end whatever the deadline: the drive is busy with it. A frame that came while the drive
    // was busy counts as arrived when the drive turns to it, so that its reply follows the one before.
    Got next(std::vector<uint8_t>& frame, double& firstByte,
             double deadline = std::numeric_limits<double>::infinity())
    {
        const double turnedTo = now();
        for (;;) {
            if (const size_t n = wholeRequest(); n > 0) {
                frame.assign(pending_.begin(), pending_.begin() + static_cast<long>(n));
                pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
                firstByte = std::max(first_, turnedTo);
                first_ = now(); // any bytes behind it came with it
                return Got::Frame;
            }
            double wakeAt = deadline;
            if (!pending_.empty()) {
                wakeAt = last_ + silence_;
                if (wakeAt <= now()) {
                    frame.swap(pending_);
                    pending_.clear();
                    firstByte = std::max(first_, turnedTo);
                    return Got::Frame;
                }
            } else if (deadline <= now()) {
                return Got::Deadline;
            }
            // To the microsecond: a repeat due at the deadline leaves at its time.
            timespec wait{};
            const double left = std::max(0.0, wakeAt - now());
            wait.tv_sec = static_cast<time_t>(left);
            wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::ppoll(&p, 1, std::isinf(wakeAt) ? nullptr : &wait, nullptr);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (p.revents & (POLLNVAL | POLLERR)) != 0)
                return Got::Gone;
            if (ready == 0)
                continue;
            uint8_t buffer[512];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                return Got::Gone;
            const double t = now();
            if (pending_.empty())
                first_ = t;
            last_ = t;
            pending_.insert(pending_.end(), buffer, buffer + got);
        }
    }

    // Throws away every byte received and not yet taken as a request; the number thrown away.
    size_t discard()
    {
        size_t n = pending_.size();
        pending_.clear();
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0)
                return n;
            uint8_t buffer[512];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return n;
            n += static_cast<size_t>(got);
        }
    }

private:
    size_t wholeRequest() const
    {
        constexpr size_t Length = 8;
        if (pending_.size() < Length || pending_[1] < 1 || pending_[1] > 6)
            return 0;
        const uint16_t crc = crc16(pending_.data(), Length - 2);
        const bool good = pending_[Length - 2] == (crc & 0xFF) && pending_[Length - 1] == (crc >> 8);
        return good ? Length : 0;
    }

    int fd_;
    double silence_;
    std::vector<uint8_t> pending_;
    double first_ = 0;
    double last_ = 0;
};

// The reply libmodbus builds for a request, captured instead of sent.
std::vector<uint8_t> buildReply(modbus_t* ctx, int lineFd, const uint8_t* req, int length,
                                modbus_mapping_t* mapping, int exceptionCode)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return {};
    modbus_set_socket(ctx, pair[0]);
    if (exceptionCode > 0)
        modbus_reply_exception(ctx, req, static_cast<unsigned>(exceptionCode));
    else
        modbus_reply(ctx, req, length, mapping);
    modbus_set_socket(ctx, lineFd);
    fcntl(pair[1], F_SETFL, O_NONBLOCK);
    std::vector<uint8_t> reply(MODBUS_RTU_MAX_ADU_LENGTH);
    const ssize_t n = ::read(pair[1], reply.data(), reply.size());
    reply.resize(n > 0 ? static_cast<size_t>(n) : 0);
    close(pair[0]);
    close(pair[1]);
    return reply;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parseOptions(argc, argv, o))
        return 2;
    RegisterMap map;
    std::string error;
    if (!(o.map.empty() ? map.loadDatabase(o.database, o.choice, error) : map.loadMapFile(o.map, error))) {
        std::fprintf(stderr, "drivesim: %s\n", error.c_str());
        return 1;
    }

    // Wire pacing wakes up once a character: the default slack of 50 us on every sleep would add
    // up to a tenth of a character at 19200 baud to each one.
    prctl(PR_SET_TIMERSLACK, 1UL);

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("drivesim: pseudo-terminal");
        return 1;
    }
    const std::string path = ptsname(master);
    // Holding the far side open keeps the line up between the master's openings, and puts it in
    // raw mode before anyone opens it.
    const int held = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    if (held < 0 || tcgetattr(held, &tio) != 0) {
        std::perror("drivesim: far side");
        return 1;
    }
    cfmakeraw(&tio);
    tcsetattr(held, TCSANOW, &tio);

    FILE* log = o.log.empty() ? nullptr : std::fopen(o.log.c_str(), "w");
    if (!o.log.empty() && !log) {
        std::perror("drivesim: log");
        return 1;
    }

    modbus_t* ctx = modbus_new_rtu(path.c_str(), o.baud, o.parity, 8, o.stopBits);
    modbus_set_slave(ctx, o.station);
    modbus_set_socket(ctx, master);
    modbus_mapping_t* mapping = modbus_mapping_new(0, 0, 0x10000, 0);

    // A character is as long as the line's frame makes it: 10 bits at 8N1, 11 with parity or a
    // second stop bit.
    const int bits = WireTiming::CharacterBits(o.parity != 'N', o.stopBits);
    const double silence = static_cast<double>(WireTiming::FrameSilence(o.baud, bits).count()) * 1e-6;
    const double charTime = o.pace ? WireTiming::CharacterSeconds(o.baud, bits) : 0.0;
    Line line(master, charTime);
    RequestReader reader(master, silence);
    std::mt19937 noise(12345);
    std::mt19937 chance(o.seed);

    // The monitors follow the time since the drive came up.
    const double started = now();
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    std::vector<uint8_t> frame;
    std::vector<uint8_t> previous; // the last reply, for a copy of it
    std::vector<uint8_t> keptBack; // a reply held until the next request
    // Replies to be sent again, by the time they fall due. A repeater sends at its time, but not over
    // a frame already on the line: one due meanwhile goes right behind that frame. The drive's own
    // reply waits, likewise, for a repeat that went out before it.
    std::multimap<double, std::vector<uint8_t>> repeats;
    double quietFrom = 0; // the line is free from then on
    auto busyUntil = [&](double end) { quietFrom = std::max(quietFrom, end); };
    // Sends the repeats due before `until`.
    auto sendRepeats = [&](double until) {
        while (!repeats.empty() && repeats.begin()->first <= until) {
            const auto due = repeats.begin();
            const double sent = line.send(due->second, std::max(due->first, quietFrom));
            busyUntil(sent + charTime);
            if (log) {
                std::fprintf(log, "%.6f REP %zu\n", sent, due->second.size());
                std::fflush(log);
            }
            repeats.erase(due);
        }
    };
    double arrived = 0;
    for (;;) {
        sendRepeats(now());
        const auto got =
            reader.next(frame, arrived,
                        repeats.empty() ? std::numeric_limits<double>::infinity() : repeats.begin()->first);
        if (got == RequestReader::Got::Gone)
            break;
        if (got == RequestReader::Got::Deadline)
            continue;
        const uint8_t* req = frame.data();
        const int length = static_cast<int>(frame.size());
        busyUntil(arrived + charTime * length);
        const bool whole = length >= 4 && crc16(req, frame.size() - 2) ==
                                              static_cast<uint16_t>(req[length - 2] | (req[length - 1] << 8));
        if (!whole) {
            if (log) {
                std::fprintf(log, "%.6f ERR frame of %d bytes with a bad CRC\n", arrived, length);
                std::fflush(log);
            }
            continue;
        }
        if (req[0] != o.station && req[0] != 0) {
            // Another station's request: a drive alone on its line hears it and waits for the next.
            if (log) {
                std::fprintf(log, "%.6f OTHER %02X %02X\n", arrived, req[0], req[1]);
                std::fflush(log);
            }
            continue;
        }
        const int fc = req[1];
        const auto reg = length >= 6 ? static_cast<uint16_t>((req[2] << 8) | req[3]) : uint16_t(0);
        const auto word = length >= 6 ? static_cast<uint16_t>((req[4] << 8) | req[5]) : uint16_t(0);
        if (log) {
            std::fprintf(log, "%.6f REQ %02X %04X %04X\n", arrived, fc, reg, word);
            std::fflush(log);
        }

        std::vector<FaultRule*> active;
        for (FaultRule& rule : o.faults)
            if (rule.applies(fc, reg, fc == 0x03 ? word : 1, chance))
                active.push_back(&rule);
        if (log && !active.empty()) {
            std::fprintf(log, "%.6f FAULT", arrived);
            for (const FaultRule* r : active)
                std::fprintf(log, " %s", FaultRule::name(r->kind));
            std::fprintf(log, "\n");
        }
        auto has = [&](FaultRule::Kind k) -> FaultRule* {
            for (FaultRule* r : active)
                if (r->kind == k)
                    return r;
            return nullptr;
        };

        // The request occupies the line for its own wire time, then the drive keeps its turnaround
        // silence before it answers.
        const double requestEnd = arrived + charTime * length;
        double start = requestEnd + charTime * o.turnaround;
        if (has(FaultRule::Kind::Echo))
            busyUntil(line.send(std::vector<uint8_t>(req, req + length), arrived));
        if (has(FaultRule::Kind::HangUp)) {
            if (log) {
                std::fprintf(log, "%.6f HANGUP\n", now());
                std::fflush(log);
            }
            close(held);
            close(master);
            break;
        }
        // A reply kept back goes out as soon as the next request is in, ahead of its own.
        if (!keptBack.empty()) {
            const double sent = line.send(keptBack, start);
            busyUntil(sent);
            start = sent + charTime * (1 + o.turnaround);
            if (log) {
                std::fprintf(log, "%.6f REP %zu\n", sent, keptBack.size());
                std::fflush(log);
            }
            keptBack.clear();
        }
        if (has(FaultRule::Kind::NoReply))
            continue;

        int exceptionCode = 0;
        if (FaultRule* r = has(FaultRule::Kind::Exception))
            exceptionCode = r->code > 0 ? r->code : MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
        else if (fc == 0x03 || fc == 0x06) {
            const int count = fc == 0x03 ? word : 1;
            for (int i = 0; i < count && exceptionCode == 0; ++i) {
                const auto a = static_cast<uint16_t>(reg + i);
                const auto it = map.registers.find(a);
                if (it == map.registers.end() || (fc == 0x06 && !it->second.writable))
                    exceptionCode = MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
                else if (fc == 0x03)
                    mapping->tab_registers[a] = map.read(a, now() - started);
            }
        }
        std::vector<uint8_t> reply = buildReply(ctx, master, req, length, mapping, exceptionCode);
        if (fc == 0x06 && exceptionCode == 0)
            map.registers[reg].value = mapping->tab_registers[reg];
        // A read reply with one register less, or one more (the register after the last asked for).
        if (fc == 0x03 && exceptionCode == 0 && reply.size() >= 5) {
            if (has(FaultRule::Kind::Short) && reply[2] >= 2) {
                reply.erase(reply.end() - 4, reply.end() - 2);
                reply[2] = static_cast<uint8_t>(reply[2] - 2);
                recrc(reply);
            }
            if (has(FaultRule::Kind::Long)) {
                const auto next = static_cast<uint16_t>(reg + word);
                const auto it = map.registers.find(next);
                const uint16_t extra = it == map.registers.end() ? 0 : map.read(next, now() - started);
                reply.insert(reply.end() - 2,
                             {static_cast<uint8_t>(extra >> 8), static_cast<uint8_t>(extra)});
                reply[2] = static_cast<uint8_t>(reply[2] + 2);
                recrc(reply);
            }
        }

        if (FaultRule* r = has(FaultRule::Kind::Station)) {
            reply[0] = static_cast<uint8_t>(r->code >= 0 ? r->code : reply[0] + 1);
            recrc(reply);
        }
        if (has(FaultRule::Kind::Function)) {
            reply[1] = static_cast<uint8_t>(reply[1] == 0x03 ? 0x04 : 0x03);
            recrc(reply);
        }
        if (has(FaultRule::Kind::Count) && fc == 0x03) {
            reply[2] = static_cast<uint8_t>(reply[2] + 1);
            recrc(reply);
        }
        if (has(FaultRule::Kind::Register) && fc == 0x06 && reply.size() >= 8) {
            reply[3] = static_cast<uint8_t>(reply[3] ^ 0x01);
            recrc(reply);
        }
        if (has(FaultRule::Kind::Value) && fc == 0x06 && reply.size() >= 8) {
            reply[5] = static_cast<uint8_t>(reply[5] ^ 0x01);
            recrc(reply);
        }
        if (has(FaultRule::Kind::BadCrc))
            reply.back() = static_cast<uint8_t>(reply.back() ^ 0xFF);
        if (FaultRule* r = has(FaultRule::Kind::Truncate))
            reply.resize(std::min(reply.size(), static_cast<size_t>(std::max(0, r->at))));
        std::vector<uint8_t> junk;
        if (FaultRule* r = has(FaultRule::Kind::Garbage)) {
            junk.resize(static_cast<size_t>(r->n));
            for (auto& b : junk)
                b = static_cast<uint8_t>(noise());
        }
        if (FaultRule* r = has(FaultRule::Kind::Flood)) {
            for (int i = 0; i < r->n; ++i)
                reply.push_back(static_cast<uint8_t>(noise()));
        }
        // Noise comes when the reply would have come; a late reply follows it later.
        if (FaultRule* r = has(FaultRule::Kind::Delay)) {
            const double late = arrived + static_cast<double>(r->time(chance)) / 1000.0;
            if (!junk.empty() && late > start) {
                start = std::max(late, line.send(junk, start) + charTime);
                junk.clear();
            }
            start = std::max(start, late);
        }
        reply.insert(reply.begin(), junk.begin(), junk.end());

        // A copy of the previous reply goes out as soon as the request is in, and the request's own
        // reply after a gap.
        if (FaultRule* r = has(FaultRule::Kind::Copy); r && !previous.empty()) {
            const double gap = r->msGiven ? static_cast<double>(r->time(chance)) / 1000.0 : 0.002;
            const double copied = line.send(previous, arrived);
            busyUntil(copied);
            start = std::max(start, copied + charTime + gap);
            if (log) {
                std::fprintf(log, "%.6f REP %zu\n", copied, previous.size());
                std::fflush(log);
            }
        }
        previous = reply;
        if (has(FaultRule::Kind::Hold)) {
            keptBack = reply;
            continue;
        }

        // Busy until the reply's last byte: a drive that drops what comes meanwhile forgets it here.
        size_t dropped = 0;
        std::function<void()> endOfBusy;
        if (o.dropWhileBusy)
            endOfBusy = [&] { dropped += reader.discard(); };
        // Repeats due before the reply begins go first; the reply follows right behind them.
        sendRepeats(start);
        start = std::max(start, quietFrom);
        double end = start;
        if (FaultRule* r = has(FaultRule::Kind::Split)) {
            const size_t at = std::min(reply.size(), static_cast<size_t>(std::max(0, r->at)));
            end =
                line.send(std::vector<uint8_t>(reply.begin(), reply.begin() + static_cast<long>(at)), start);
            end = line.send(std::vector<uint8_t>(reply.begin() + static_cast<long>(at), reply.end()),
                            end + static_cast<double>(r->time(chance)) / 1000.0, endOfBusy);
        } else {
            end = line.send(reply, start, endOfBusy);
        }
        busyUntil(end + charTime);
        if (log) {
            std::fprintf(log, "%.6f REP %zu\n", end, reply.size());
            if (dropped > 0)
                std::fprintf(log, "%.6f DROP %zu\n", end, dropped);
            std::fflush(log);
        }
        if (FaultRule* r = has(FaultRule::Kind::Twice)) {
            const double after = r->msGiven ? static_cast<double>(r->time(chance)) / 1000.0 : 0.005;
            repeats.emplace(end + after, reply);
        }
    }
    modbus_mapping_free(mapping);
    modbus_free(ctx);
    if (log)
        std::fclose(log);
    return 0;
}
