#pragma once
// The fingerprint component the login, the signature confirmation and the
// enrolment call: a device, an extraction and a search index, each telling the
// outcome of its last operation in ErrorCode (0 = success). It stands on the
// workstation's os::FingerprintReader.
//
// A template travels as text (TextEncodeFIR): the reader's template bytes in
// base64, which is what USUARIOS_DIGITAL.TEXTENCODEFIR keeps. The index lives
// in the object only; callers fill it with AddFIR before identifying.
//
// A capture for identification (Capture) is matched against the index at the
// moment the finger is read, because many readers only match on the device;
// TextEncodeFIR then gives a text that stands for that capture, and
// IdentifyUser with it answers from that reading. IdentifyUser with a stored
// template text compares templates without reading a finger.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <memory>
#include <stdexcept>

namespace os {
class FingerprintReader;
}

// Raised by the creation of the component when the workstation has no reader.
class LeitorBiometricoAusente : public std::runtime_error {
public:
    LeitorBiometricoAusente();
};

// Values of ErrorCode.
namespace ErroBiometrico {
constexpr int Nenhum = 0;
constexpr int Dispositivo = 0x101;        // the reader could not be opened or was lost
constexpr int DispositivoJaAberto = 0x102; // 258: Open of an open device (the login takes it as success)
constexpr int DispositivoFechado = 0x103; // a read with the device closed
constexpr int Captura = 0x104;            // no finger read, or a poor reading
constexpr int DigitalInvalida = 0x105;    // a text that is no template of this reader
constexpr int NaoIdentificado = 0x106;    // IdentifyUser found no match
constexpr int SemCaptura = 0x107;         // TextEncodeFIR asked before any capture
}

class TNBioBSP {
    struct Estado;

public:
    // The device number that lets the reader's software choose the reader.
    static constexpr int DispositivoAutomatico = 255;
    // Purpose of Capture: a reading for identification.
    static constexpr int CapturaParaIdentificacao = 1;

    // On the workstation's reader; throws LeitorBiometricoAusente when there is none.
    TNBioBSP();
    // On the given reader (not null).
    explicit TNBioBSP(std::shared_ptr<os::FingerprintReader> leitor);
    ~TNBioBSP();
    TNBioBSP(const TNBioBSP&) = delete;
    TNBioBSP& operator=(const TNBioBSP&) = delete;

    class TDevice {
    public:
        void Open(int dispositivo);
        void Close(int dispositivo);
        int ErrorCode = 0;

    private:
        friend class TNBioBSP;
        Estado* m = nullptr;
    };

    class TExtraction {
    public:
        // Reads a finger for identification and matches it against the index.
        void Capture(int proposito);
        // Reads a finger for enrolment; its template becomes TextEncodeFIR.
        void Enroll(int usuario, int payload);
        // The last capture or enrolment as text; empty (with ErrorCode set) when none.
        QString TextEncodeFIR();
        int ErrorCode = 0;

    private:
        friend class TNBioBSP;
        Estado* m = nullptr;
    };

    class TIndexSearch {
    public:
        // Adds a template text to the index under the user's code.
        void AddFIR(const QString& texto, int usuario);
        // Looks the text up in the index: ErrorCode 0 and UserID set when a
        // template matches. The security level is the reader's business.
        void IdentifyUser(const QString& texto, int nivelSeguranca);
        void ClearDB();
        int Count() const;
        int UserID = 0;
        int ErrorCode = 0;

    private:
        friend class TNBioBSP;
        Estado* m = nullptr;
    };

    TDevice Device;
    TExtraction Extraction;
    TIndexSearch IndexSearch;

    os::FingerprintReader& leitor() const;

    // The text form of a template and back (empty when not base64 of a template).
    static QString codifica(const QByteArray& modelo);
    static QByteArray decodifica(const QString& texto);

private:
    std::unique_ptr<Estado> m;
};
