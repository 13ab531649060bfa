#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the simulated Zone Controller knows and how it answers a request body. Pure: the
// caller frames the answers and moves the bytes.
class CZoneControllerSim {
public:
    // What a never-programmed controller answers to the configuration query.
    enum class Unprogrammed { NotProgrammed, NoSplitters };
    // A field a faulty controller stores otherwise than it was sent (the command still
    // answers ZC_OK): the silence timeout, the maximum paging duration, the paging mode, or
    // the code of group 91's first component, each changed to another valid value.
    enum class StoredField { None, Silence, Duration, Paging, Zone };

    struct Installation {
        int splitters = 2;           // 0 to 17; 0 answers "no devices"
        int audioClass = 0;          // 0 CLASS_A, 1 CLASS_B
        int unreachableSplitter = 0; // 1-based splitter the controller cannot reach; 0 none
        std::uint8_t firmwareMajor = 2;
        std::uint8_t firmwareMinor = 5;
        std::uint8_t splitterMajor = 1;
        std::uint8_t splitterMinor = 3;
        // Splitter K's serial number is <serialBase + K>-QR-<100 + K>: another base is
        // another installation.
        int serialBase = 230000;
    };

    explicit CZoneControllerSim(const Installation& installation);

    // The response body to one received request body; empty when nothing is answered.
    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& request);

    // Status the controller gives a configuration command body (0 when it is stored).
    int CheckConfiguration(const std::vector<std::uint8_t>& command) const;

    // Stores a valid configuration as if it had been programmed (the command layout).
    void Program(const std::vector<std::uint8_t>& command);
    // Later configurations are stored with this field altered (None: as sent).
    void SetStoreDiffers(StoredField field) { m_storeDiffers = field; }
    // The field named on the command line ("silence", "duration", "paging", "zone", "off").
    static bool ParseStoredField(const std::string& name, StoredField* field);

    // Forgets the stored configuration.
    void Unprogram(Unprogrammed mode);
    // Another installation's splitters, as --serial-base gives them.
    void SetSerialBase(int base) { m_installation.serialBase = base; }
    bool IsProgrammed() const { return !m_stored.empty(); }

    // A configuration command body valid for the installation, as a sample programming.
    std::vector<std::uint8_t> SampleConfiguration() const;

    // A diagnostic message (type 7) carrying text, cut to fit one frame.
    static std::vector<std::uint8_t> DiagnosticBody(const std::string& text);

    int ActiveZones() const;

private:
    std::vector<std::uint8_t> Header(std::uint8_t type, std::uint8_t code,
                                     std::uint8_t status) const;
    std::vector<std::uint8_t> FirmwareVersions() const;
    std::vector<std::uint8_t> SplitterStates() const;
    std::vector<std::uint8_t> SerialNumbers() const;
    // The configuration query's answer; ConfigurationBody is what the stored configuration
    // (or the lack of one) gives before the splitters are counted.
    std::vector<std::uint8_t> StoredConfiguration() const;
    std::vector<std::uint8_t> ConfigurationBody() const;
    bool IsZoneCode(int code) const;

    Installation m_installation;
    void Alter(std::vector<std::uint8_t>& command) const;

    Unprogrammed m_unprogrammed = Unprogrammed::NotProgrammed;
    StoredField m_storeDiffers = StoredField::None;
    // The last valid configuration command body; empty while never programmed.
    std::vector<std::uint8_t> m_stored;
};
