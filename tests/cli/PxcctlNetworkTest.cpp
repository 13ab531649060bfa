// pxcctl through a real serial device server: Debian's ser2net in front of zcsim's link, in
// raw and RFC 2217 modes, and the faults a network adds (a server killed, refused, a silent
// serial side, a slow link).

#include "HeldPty.h"
#include "PxcctlZcsimFixture.h"
#include "Ser2netProcess.h"

namespace pxcctl_zcsim {
namespace {

using Mode = CSer2netProcess::Mode;

class PxcctlNetworkTest : public PxcctlZcsimTest {
protected:
    void SetUp() override {
        if (!CSer2netProcess::Available())
            GTEST_SKIP() << "ser2net is not installed (scripts/packages.txt lists it)";
        PxcctlZcsimTest::SetUp();
    }
    PxcctlResult Through(const std::string& address, Strings args) {
        args.insert(args.end(), {"--port", address});
        return Offline(args);
    }
};

TEST_F(PxcctlNetworkTest, InfoSendGetAndCompareThroughSer2netInBothModes) {
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("site.pxc");
    for (const Mode mode : {Mode::Raw, Mode::Rfc2217}) {
        CSer2netProcess server;
        ASSERT_TRUE(server.Start(sim.LinkPath(), mode));
        const std::string address = server.Address();
        SCOPED_TRACE(address);
        const std::string name = "127.0.0.1:" + std::to_string(server.Port());

        const PxcctlResult info = Through(address, {"info"});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_TRUE(Has(info.out, "controller 02.05, 2 splitters (230001-QR-101")) << info.out;
        EXPECT_TRUE(Has(info.out, "Splitter Unit 2 Serial Number: 230002-QR-102")) << info.out;

        const PxcctlResult sent = Through(address, {"send", setup, "--verify"});
        EXPECT_EQ(sent.status, 0) << sent.err;
        EXPECT_TRUE(Has(sent.out, "Verified: the Zone Controller holds the configuration sent."))
            << sent.out;

        const PxcctlResult got = Through(address, {"get", "--into", setup, "-o", Path("got.pxc")});
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(Through(address, {"compare", setup}).status, 0);
        EXPECT_EQ(Offline({"diff", setup, Path("got.pxc")}).status, 0);
    }
    // The same controller as on its own port: its backups in the one folder.
    EXPECT_TRUE(fs::exists(Path("data") + "/pxcconfig/backups/site/" + kSimController));
}

TEST_F(PxcctlNetworkTest, ServerKilledMidSendLeavesTheOutcomeNotKnown) {
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("site.pxc");
    CSer2netProcess server;
    ASSERT_TRUE(server.Start(sim.LinkPath(), Mode::Rfc2217));
    // The send itself goes unanswered; the server dies while pxcctl waits for its verdict.
    ASSERT_TRUE(sim.Command("ignore 5"));
    PxcctlResult sent;
    std::thread run([&] { sent = Through(server.Address(), {"send", setup}); });
    const bool asked = sim.WaitForLine("request 00 FD 05 05");
    server.Kill();
    run.join();
    ASSERT_TRUE(asked);
    ExpectOneErrorLine(
        sent, 2,
        "The connection to the Zone Controller at 127.0.0.1:" + std::to_string(server.Port()) +
            " was dropped. Whether the Zone Controller took the configuration is not known");
    const fs::path backups = Path("data") + "/pxcconfig/backups/site/" + kSimController;
    fs::path backup;
    for (const auto& entry : fs::directory_iterator(backups))
        if (entry.path().extension() == ".pxc")
            backup = entry.path();
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(Offline({"show", backup.string()}).status, 0);
    EXPECT_TRUE(Has(Read(backup.string() + ".json"), "\"result\": \"not known\""));
}

TEST_F(PxcctlNetworkTest, RefusedAndSilentServersHaveTheirOwnWordsAndStatuses) {
    // Nothing listens: the port's failure, exit 2.
    const std::string refused = "rfc2217://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const PxcctlResult notListening = Offline({"info", "--port", refused});
    ExpectOneErrorLine(notListening, 2,
                       "the connection was refused. Check that the serial server runs");
    // A server is no converter: no word of the converters pxcctl ports lists.
    EXPECT_FALSE(Has(notListening.err, "pxcctl ports")) << notListening.err;
    // The server answers, its serial side does not: no answer, exit 4, and why.
    CHeldPty silent;
    CSer2netProcess server;
    ASSERT_TRUE(server.Start(silent.Path(), Mode::Raw));
    const PxcctlResult info = Through(server.Address(), {"info", "--timeout", "0.3"});
    ExpectOneErrorLine(info, 4, "nothing came from its serial side");
}

// 100 ms each way: the default 3 s answer time holds on a link with 200 ms round trips.
TEST_F(PxcctlNetworkTest, SendAndVerifyHoldOnASlowLink) {
    StartSim({"--splitters", "2", "--programmed"});
    const std::string setup = WriteSetup("site.pxc");
    CSer2netProcess server;
    ASSERT_TRUE(server.Start(sim.LinkPath(), Mode::Rfc2217));
    CDelayingProxy slow(server.Port(), std::chrono::milliseconds(100));
    const PxcctlResult sent =
        Through("rfc2217://127.0.0.1:" + std::to_string(slow.Port()), {"send", setup, "--verify"});
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_TRUE(Has(sent.out, "Verified: the Zone Controller holds the configuration sent."))
        << sent.out;
}

// Several servers at once, as a crate of controllers at a site.
TEST_F(PxcctlNetworkTest, SeveralNetworkPortsAtOnce) {
    StartSim({"--splitters", "2", "--programmed"});
    CZcsimProcess second;
    ASSERT_TRUE(second.Start({"--splitters", "2", "--programmed", "--serial-base", "410000"}));
    CSer2netProcess first;
    CSer2netProcess other;
    ASSERT_TRUE(first.Start(sim.LinkPath(), Mode::Rfc2217));
    ASSERT_TRUE(other.Start(second.LinkPath(), Mode::Raw));
    const PxcctlResult info =
        Offline({"info", "--port", first.Address(), "--port", other.Address()});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(Has(info.out, "230001-QR-101")) << info.out;
    EXPECT_TRUE(Has(info.out, "410001-QR-101")) << info.out;
    second.Stop();
}

} // namespace
} // namespace pxcctl_zcsim
