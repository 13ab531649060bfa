// Network ports: their names, the Telnet codec against what a hostile server may send, and the
// transport against a scripted peer that misbehaves on purpose (the real server, ser2net, is
// tried end to end in the pxcctl and window tests).

#include "NetworkPort.h"
#include "DirectLink.h"
#include "HeldPty.h"
#include "NetworkAddress.h"
#include "PortState.h"
#include "Ser2netProcess.h"
#include "TelnetCodec.h"

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;
using namespace telnet;

// An accepted address is checked field by field and then parsed again from its own spelling. A
// refused one need only come back empty.
TEST(NetworkAddressTest, NamesAreParsedOrRefused) {
    struct Case {
        const char* text;
        bool valid;
        NetworkProtocol protocol;
        const char* host;
        const char* name;
    };
    const Case cases[] = {
        {"rfc2217://127.0.0.1:4001", true, NetworkProtocol::Rfc2217, "127.0.0.1", "127.0.0.1:4001"},
        {"tcp://ser2net.site-3.example:2000", true, NetworkProtocol::RawTcp,
         "ser2net.site-3.example", "ser2net.site-3.example:2000"},
        {"tcp://[::1]:4001", true, NetworkProtocol::RawTcp, "::1", "[::1]:4001"},
        {"rfc2217://[fe80::1%eth0]:4001/", true, NetworkProtocol::Rfc2217, "fe80::1%eth0",
         "[fe80::1%eth0]:4001"},
        {"tcp://host", false, {}, "", ""},
        {"tcp://host:", false, {}, "", ""},
        {"tcp://host:0", false, {}, "", ""},
        {"tcp://host:65536", false, {}, "", ""},
        {"tcp://host:40x1", false, {}, "", ""},
        {"tcp://::1:4001", false, {}, "", ""},
        {"tcp://[::1]4001", false, {}, "", ""},
        {"tcp://[127.0.0.1]:4001", false, {}, "", ""},
        {"tcp://:4001", false, {}, "", ""},
        {"tcp://host name:4001", false, {}, "", ""},
        {"tcp://host;rm -rf:4001", false, {}, "", ""},
        {"telnet://host:23", false, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto address = ParseNetworkAddress(c.text);
        ASSERT_EQ(address.has_value(), c.valid);
        // A refused name leaves the optional empty, so the checks below must not dereference it.
        if (!c.valid)
            continue;
        EXPECT_EQ(address->protocol, c.protocol);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->Name(), c.name);
        // Spelling an address out and parsing it again must give an equal one, so the spelled form
        // can stand in for the address without losing protocol, host or port.
        EXPECT_EQ(ParseNetworkAddress(address->Spelled()), address);
    }
    EXPECT_TRUE(IsNetworkPortName("tcp://host"));
    EXPECT_FALSE(IsNetworkPortName("/dev/ttyUSB0"));
    EXPECT_EQ(PortDisplayName("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

// What a server may send, and what must come of it: the serial line's bytes and our answers.
TEST(TelnetCodecTest, HostileInputDecodesToBoundedDataAndAnswers) {
    struct Case {
        const char* what;
        Bytes input;
        Bytes data;
        Bytes replies;
    };
    const Case cases[] = {
        {"plain bytes", {1, 2, 0x7E}, {1, 2, 0x7E}, {}},
        {"a doubled IAC is one data byte", {kIac, kIac, 5}, {kIac, 5}, {}},
        {"ser2net's opening: the options we take are agreed, the others refused",
         {kIac, kWill, kSuppressGoAhead,
          kIac, kDo,   kSuppressGoAhead,
          kIac, kWill, 1,
          kIac, kDont, 1,
          kIac, kDo,   kBinary,
          kIac, kWill, kBinary,
          kIac, kDo,   kComPort},
         {},
         {kIac, kDo, kSuppressGoAhead, kIac, kWill, kSuppressGoAhead, kIac, kDont, 1}},
        {"an unknown option is refused once, however often it is asked",
         {kIac, kDo, 24, kIac, kDo, 24, kIac, kWill, 24, kIac, kWill, 24},
         {},
         {kIac, kWont, 24, kIac, kDont, 24}},
        {"a subnegotiation is skipped, doubled IACs and all",
         {7, kIac, kSb, kComPort, 101, kIac, kIac, 0, 0, kIac, kSe, 8},
         {7, 8},
         {}},
        {"a subnegotiation left unended gives way to the next command",
         {kIac, kSb, kComPort, 1, kIac, kDo, 99, 9},
         {9},
         {kIac, kWont, 99}},
        {"commands that mean nothing to a line are dropped",
         {kIac, 241, 1, kIac, 249, 2, kIac, kSe, 3},
         {1, 2, 3},
         {}},
        {"a command cut off at the end of the input", {4, kIac}, {4}, {}},
        {"DONT and WONT for what was never agreed get no answer",
         {kIac, kDont, 50, kIac, kWont, 50},
         {},
         {}},
        {"DONT for an option we took is acknowledged once",
         {kIac, kDont, kComPort, kIac, kDont, kComPort},
         {},
         {kIac, kWont, kComPort}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TelnetDecoder decoder;
        // Called for its effect on the decoder, which then knows what we have offered. That is why
        // the DO and WILL for kBinary and the DO for kComPort in ser2net's opening draw no reply:
        // they only confirm the greeting. The DONT for kComPort is acknowledged for the same
        // reason, as it withdraws something already offered.
        TelnetGreeting(decoder);
        Bytes data;
        Bytes replies;
        DecodeTelnet(decoder, c.input.data(), c.input.size(), data, replies);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(replies, c.replies);
        // Byte by byte gives the same: a split between reads changes nothing.
        TelnetDecoder split;
        // Negotiation state lives in the decoder, so the second one needs its own greeting before
        // it can give the same replies.
        TelnetGreeting(split);
        Bytes splitData;
        Bytes splitReplies;
        // With one byte per call, a half-read command, a doubled IAC or an open subnegotiation has
        // to survive in the decoder from one call to the next.
        for (std::uint8_t byte : c.input)
            DecodeTelnet(split, &byte, 1, splitData, splitReplies);
        EXPECT_EQ(splitData, c.data);
        EXPECT_EQ(splitReplies, c.replies);
    }
}

// An option's state may change with each verb, and a reply to each change would let a server make
// us send without end. The storm holds 50 x 256 x 4 = 51200 commands of three bytes, and the
// replies may take no more than 3072 bytes: one three-byte answer for each pair of verb and
// option, over all rounds together.
TEST(TelnetCodecTest, EndlessNegotiationGetsAtMostOneAnswerEach) {
    TelnetDecoder decoder;
    TelnetGreeting(decoder);
    Bytes storm;
    for (int round = 0; round < 50; ++round) {
        for (int option = 0; option < 256; ++option) {
            for (std::uint8_t verb : {kDo, kDont, kWill, kWont})
                storm.insert(storm.end(), {kIac, verb, static_cast<std::uint8_t>(option)});
        }
    }
    Bytes data;
    Bytes replies;
    DecodeTelnet(decoder, storm.data(), storm.size(), data, replies);
    // Option 255 has the same value as IAC. After a verb it must be taken as the option number, or
    // stray bytes would show up here as data.
    EXPECT_TRUE(data.empty());
    EXPECT_LE(replies.size(), 3u * 4u * 256u);
}

TEST(TelnetCodecTest, LineSettingsAndDataAreEscaped) {
    TelnetDecoder decoder;
    EXPECT_EQ(TelnetGreeting(decoder),
              (Bytes{kIac, kWill, kComPort, kIac, kWill, kBinary, kIac, kDo, kBinary}));
    // The rate travels as four bytes, most significant first: 19200 is 0x4B00, hence 0, 0, 0x4B,
    // 0.
    EXPECT_EQ(ComPortBaudRate(19200), (Bytes{kIac, kSb, kComPort, 1, 0, 0, 0x4B, 0, kIac, kSe}));
    // The last byte of this rate equals IAC and must be doubled inside the subnegotiation. Of the
    // three IACs in a row, two are that one value and the third begins the closing IAC SE.
    EXPECT_EQ(ComPortBaudRate(0xFF),
              (Bytes{kIac, kSb, kComPort, 1, 0, 0, 0, kIac, kIac, kIac, kSe}));
    // One call yields three subnegotiations back to back: command 2 with the data size 8, command
    // 3 with parity, and command 4 with stop bits. RFC 2217 writes both "no parity" and "one stop
    // bit" as 1.
    EXPECT_EQ(ComPortDataCharacteristics(FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
              (Bytes{kIac, kSb,  kComPort, 2,    8,   kIac,     kSe, kIac, kSb,  kComPort, 3,
                     1,    kIac, kSe,      kIac, kSb, kComPort, 4,   1,    kIac, kSe}));
    EXPECT_EQ(ComPortFlowControl(FT_FLOW_NONE), (Bytes{kIac, kSb, kComPort, 5, 1, kIac, kSe}));
    // A setting that cannot be expressed gives an empty result, not a partial request.
    EXPECT_TRUE(ComPortDataCharacteristics(9, FT_STOP_BITS_1, FT_PARITY_NONE).empty());
    EXPECT_TRUE(ComPortFlowControl(FT_FLOW_DTR_DSR).empty());
    Bytes escaped;
    const Bytes frame = {0x7E, kIac, 0x01, kIac};
    // Only IAC is doubled. The frame marker 0x7E means nothing to Telnet and passes as it is, so
    // four bytes become six.
    AppendTelnetEscaped(frame.data(), frame.size(), escaped);
    EXPECT_EQ(escaped, (Bytes{0x7E, kIac, kIac, 0x01, kIac, kIac}));
}

// A server on a free port of the loopback that plays one script with the first client and
// counts what it is sent.
class CScriptedPeer {
public:
    using Script = std::function<void(int fd, const std::atomic<bool>& stop)>;

    // Port 0 lets the kernel choose a free port, which getsockname then reports. The socket is
    // already listening before the thread starts, so a client may connect as soon as the
    // constructor returns, even if accept has not been reached yet.
    explicit CScriptedPeer(Script script) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The thread keeps its own copy of the script but uses this object through its pointer,
        // which holds because the destructor joins before the members go away.
        m_thread = std::thread([this, script] {
            pollfd wait{m_listener, POLLIN, 0};
            // Waiting in 50 ms slices lets the thread notice the stop flag when no client ever
            // connects; a plain accept would block the join for good.
            while (!m_stop && ::poll(&wait, 1, 50) == 0) {
            }
            if (m_stop)
                return;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            // The connection lasts as long as the script runs. A script that returns at once
            // therefore hangs up on the client.
            script(fd, m_stop);
            ::close(fd);
        });
    }
    // The listener is closed only after the join, since the thread may still be polling it. The
    // join returns only if the script itself watches the stop flag.
    ~CScriptedPeer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    std::string Address(const char* scheme) const {
        return std::string(scheme) + "127.0.0.1:" + std::to_string(m_port);
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Sends until told to stop or the client is gone; false once it is gone.
bool SendWhileOpen(int fd, const Bytes& bytes, const std::atomic<bool>& stop) {
    std::size_t sent = 0;
    while (!stop && sent < bytes.size()) {
        pollfd wait{fd, POLLOUT, 0};
        // A client that does not read leaves the socket unwritable, so the wait is short and the
        // stop flag is looked at again.
        if (::poll(&wait, 1, 20) <= 0)
            continue;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would end the whole test program.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        // send may take only part of the bytes, so the next round carries on from this offset.
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void Repeat(int fd, const Bytes& bytes, const std::atomic<bool>& stop) {
    while (!stop && SendWhileOpen(fd, bytes, stop)) {
    }
}

// The frame is built in the codec's own buffer, so it is copied out before the local codec is
// destroyed.
Bytes Framed(const Bytes& body) {
    FrameCodec codec;
    const int count = codec.EncodeFrame(body.data(), static_cast<int>(body.size()));
    return Bytes(codec.m_txBuffer, codec.m_txBuffer + count);
}

const Bytes kQuery = {0x00, 0xFD, 0x06, 0x01};
// Starts with the four bytes of the query and ends in 0xFF, the value of IAC, so an answer sent
// over Telnet also exercises the doubling.
const Bytes kAnswer = {0x00, 0xFD, 0x06, 0x01, 0x00, 0x02, 0x05, 0xFF};

// A server that misbehaves cannot hang the link or pass for a controller: each request is
// answered by nothing but a time-out or a lost connection, within the time asked for.
TEST(NetworkPortTest, HostileServerNeverPassesForAController) {
    Bytes negotiation;
    for (int option = 0; option < 256; ++option)
        negotiation.insert(negotiation.end(), {kIac, kDo, static_cast<std::uint8_t>(option), kIac,
                                               kWill, static_cast<std::uint8_t>(option)});
    Bytes garbage(4096);
    // As 37 is odd, any 256 consecutive steps run through all byte values once: 11, 48, 85 and so
    // on. The 4096 bytes thus hold frame markers and IACs, and are the same in each run.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const Bytes endlessSub = {kIac, kSb, kComPort, 101, 1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        const char* scheme;
        CScriptedPeer::Script script;
        // Whether the link must report the connection as lost; otherwise the requests may only
        // time out.
        bool lost;
    };
    const Case cases[] = {
        {"garbage", "tcp://", [&](int fd, const auto& stop) { Repeat(fd, garbage, stop); }, false},
        {"endless negotiation", "rfc2217://",
         [&](int fd, const auto& stop) { Repeat(fd, negotiation, stop); }, false},
        {"a subnegotiation that never ends", "rfc2217://",
         [&](int fd, const auto& stop) {
             // No IAC SE ever closes this subnegotiation, so the well-formed answers sent after it
             // belong to it and must not reach the link as a reply.
             SendWhileOpen(fd, endlessSub, stop);
             Repeat(fd, Framed(kAnswer), stop);
         },
         false},
        {"a flood of start markers", "tcp://",
         [&](int fd, const auto& stop) { Repeat(fd, Bytes(65536, 0x7E), stop); }, false},
        {"half-open: takes the connection, reads and says nothing", "rfc2217://",
         [&](int, const auto& stop) {
             // Returning would close the connection, so the script idles to keep it open and
             // silent.
             while (!stop)
                 std::this_thread::sleep_for(10ms);
         },
         false},
        {"hangs up at once", "tcp://", [&](int, const auto&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the link and so destroyed after it: the server is there for the link's
        // whole life.
        CScriptedPeer peer(c.script);
        auto port = std::make_unique<CNetworkPort>();
        port->SetFixedPath(peer.Address(c.scheme));
        CDirectLink link(std::move(port));
        ASSERT_TRUE(link.Open());
        const auto start = CDirectLink::Clock::now();
        bool lost = false;
        // Two requests show that the link still keeps its deadline after a first time-out. The
        // result of Send is not checked, because it may fail once the peer has hung up.
        for (int request = 0; request < 2 && !lost; ++request) {
            link.Send(kQuery.data(), static_cast<int>(kQuery.size()));
            EXPECT_FALSE(link.Receive(CDirectLink::Clock::now() + 100ms));
            lost = link.IsLost();
        }
        EXPECT_EQ(lost, c.lost);
        // The two waits come to about 200 ms; the rest of the 3 s is slack for a slow machine.
        EXPECT_LT(CDirectLink::Clock::now() - start, 3s);
    }
}

// The answer comes through, IAC bytes and negotiation between its bytes and all.
TEST(NetworkPortTest, AnAnswerAmongNegotiationIsTaken) {
    std::atomic<std::size_t> heard{0};
    CScriptedPeer peer([&](int fd, const auto& stop) {
        std::uint8_t buffer[512];
        for (;;) {
            pollfd wait{fd, POLLIN, 0};
            if (stop || ::poll(&wait, 1, 20) < 0)
                return;
            // A poll that timed out leaves revents at zero, and the loop goes back to check the
            // stop flag.
            if (!(wait.revents & POLLIN))
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            heard += static_cast<std::size_t>(n);
            // Answer once the request (ending in the frame's end marker) has come.
            if (buffer[n - 1] != 0x7E && heard < 40)
                continue;
            // Negotiation comes first, then three bytes of the frame, a complete subnegotiation,
            // and the rest of the frame. The decoder must remove all of it and join the two
            // pieces, or the frame would not decode.
            Bytes reply = {kIac, kDo, 24, kIac, kWill, kSuppressGoAhead};
            Bytes frame;
            const Bytes framed = Framed(kAnswer);
            AppendTelnetEscaped(framed.data(), framed.size(), frame);
            reply.insert(reply.end(), frame.begin(), frame.begin() + 3);
            reply.insert(reply.end(), {kIac, kSb, kComPort, 105, kIac, kSe});
            reply.insert(reply.end(), frame.begin() + 3, frame.end());
            SendWhileOpen(fd, reply, stop);
        }
    });
    auto port = std::make_unique<CNetworkPort>();
    port->SetFixedPath(peer.Address("rfc2217://"));
    CDirectLink link(std::move(port));
    ASSERT_TRUE(link.Open());
    ASSERT_TRUE(link.Send(kQuery.data(), static_cast<int>(kQuery.size())));
    const LinkMessage answer = link.Receive(CDirectLink::Clock::now() + 2s);
    ASSERT_TRUE(answer);
    // The first byte of a message is its length and the payload follows, so here answer[0] must be
    // 8.
    EXPECT_EQ(Bytes(answer.get() + 1, answer.get() + 1 + answer[0]), kAnswer);
}

TEST(NetworkPortTest, FailuresToConnectHaveTheirOwnConditions) {
    // A port nobody listens on: bound, never listening.
    const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(closed, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
    // The socket stays bound until the end of the test, so the kernel cannot give this port to
    // another program that might listen on it.
    const std::string refused = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    struct Case {
        std::string address;
        PortCondition condition;
    };
    // The three fail at different stages: the first when connecting, the second at name lookup, as
    // .invalid is reserved never to resolve, and the third in parsing, for its missing bracket.
    const Case cases[] = {
        {refused, PortCondition::Refused},
        {"rfc2217://no-such-host.invalid:4001", PortCondition::NoSuchHost},
        {"tcp://[::1:4001", PortCondition::BadAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        CNetworkPort port;
        port.SetFixedPath(c.address);
        FT_STATUS status = port.Open();
        // Open does not wait for the outcome: it fails with Connecting while the attempt is under
        // way, so it is called again until the condition settles.
        while (status != FT_OK && port.LastOpen().condition == PortCondition::Connecting)
            status = port.Open();
        EXPECT_NE(status, FT_OK);
        EXPECT_EQ(port.LastOpen().condition, c.condition);
        EXPECT_TRUE(IsOpenFailure(port.LastOpen().condition));
        EXPECT_FALSE(PortFailureAdvice(port.LastOpen()).empty());
        // The next attempt waits its turn, and the failure stands meanwhile.
        EXPECT_NE(port.Open(), FT_OK);
        EXPECT_EQ(port.LastOpen().condition, c.condition);
    }
    ::close(closed);
}

// Through a real ser2net whose line starts at 9600 baud, 8N2: RFC 2217 sets our line before the
// first byte goes out, a raw port leaves the line as the server has it.
TEST(NetworkPortTest, Ser2netSetsTheLineOnlyWhenAskedByRfc2217) {
    if (!CSer2netProcess::Available())
        GTEST_SKIP() << "ser2net is not installed";
    for (const auto mode : {CSer2netProcess::Mode::Rfc2217, CSer2netProcess::Mode::Raw}) {
        // Declared before the server, so the pseudo-terminal outlives the process that has it
        // open.
        CHeldPty line;
        CSer2netProcess server;
        ASSERT_TRUE(server.Start(line.Path(), mode, 0, {}, "9600n82"));
        SCOPED_TRACE(server.Address());
        auto port = std::make_unique<CNetworkPort>();
        port->SetFixedPath(server.Address());
        CDirectLink link(std::move(port));
        ASSERT_TRUE(link.Open());
        ASSERT_TRUE(link.Send(kQuery.data(), static_cast<int>(kQuery.size())));
        // The request has come through, so whatever was asked before it has been done.
        pollfd wait{line.Master(), POLLIN, 0};
        ASSERT_EQ(::poll(&wait, 1, 5000), 1);
        // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_NONBLOCK
        // keeps the open from waiting for a carrier. The settings belong to the terminal, not to a
        // descriptor, so this second one reads what ser2net has set.
        const int terminal = ::open(line.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(terminal, 0);
        termios settings{};
        ASSERT_EQ(::tcgetattr(terminal, &settings), 0);
        ::close(terminal);
        // A pseudo-terminal keeps 8 bits without parity whatever it is told, so its speed and
        // stop bits are what shows who set the line.
        const bool asked = mode == CSer2netProcess::Mode::Rfc2217;
        EXPECT_EQ(::cfgetospeed(&settings), asked ? B19200 : B9600);
        // CSTOPB set means two stop bits. RFC 2217 must have changed the line to 19200 baud with
        // one, while the raw port must still show 9600 with two.
        EXPECT_EQ(settings.c_cflag & CSTOPB, asked ? 0u : static_cast<tcflag_t>(CSTOPB));
    }
}

} // namespace
