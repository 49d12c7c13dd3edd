#pragma once
// The patient's wristbands, one layout per wristband printer, and the blood
// centre's collection label, over the shared patient and attendance (the
// opener stands the shared patient on the attendance's). Positions are kept
// in the layouts' own units (a 96th of an inch from the band's corner), as
// the installation parameters that move fields give them.
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace pulseiras {

// Millimetres of a layout unit.
double mm(double unidades);
// The name a wristband prints: the social name when the patient has one
// (`social`), else the legal name.
QString nomePaciente(bool social);
// The bed line of wristband L ("LEITO:" ward "," bed): the bed held at the
// admission's minute on its day, "LEITO: Observação" without a bed period;
// empty unless the company parameter etiquetapulseiraL is "S".
QString leitoPulseiraL();

}  // namespace pulseiras

// "H - Zebra HC 100 (Pulseira)": A4 landscape, the legal name, the bar code
// made at print time.
class TEtiquetaPacPulseira : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetaPacPulseira(QObject* parent = nullptr);
    ~TEtiquetaPacPulseira() override;
    report::Document Documento();
};

// "H" when PulseiraModelo is "DASCON": a strip 290 x 25.4 mm.
class TEtiquetaPacPulseiraDascon : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetaPacPulseiraDascon(QObject* parent = nullptr);
    ~TEtiquetaPacPulseiraDascon() override;
    report::Document Documento();
};

// "K" (TSC TTP 244CE): strip 279 x 25 mm with the insurer, the age, the
// mother and the person responsible; MargemrigthK and MargemtopK move every
// field.
class TEtiquetaPacPulseira3 : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetaPacPulseira3(QObject* parent = nullptr);
    ~TEtiquetaPacPulseira3() override;
    report::Document Documento();
    // Where the last print put each field, in layout units (read by tests):
    // "barra", "empresa", "codigo", "nome", "registro", "nasc", "convenio",
    // "mae", "responsavel", "admissao", "idade", "cpf".
    QMap<QString, QPoint> Posicoes;
};

// "N - Etiqueta GC420t (Pulseira)": strip 250 x 25 mm; PulseiraGC420tModelo2
// moves the bar code left and widens the band.
class TEtiquetaPacPulseiraGC420t : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetaPacPulseiraGC420t(QObject* parent = nullptr);
    ~TEtiquetaPacPulseiraGC420t() override;
    report::Document Documento();
    int EsquerdaBarra = 0;   // layout units, of the last print
};

// "Q - Pulseira Zebra ZD230": strip 280.7 x 24.9 mm, captions under the values.
class Tzebrazd230 : public QObject {
    Q_OBJECT
public:
    explicit Tzebrazd230(QObject* parent = nullptr);
    ~Tzebrazd230() override;
    report::Document Documento();
};

// "P- ZD230 - Dralvo": the blood centre's collection label. The opener sets
// the copies for one print and puts them back to 1 afterwards.
class TDralvoEtiqueta : public QObject {
    Q_OBJECT
public:
    explicit TDralvoEtiqueta(QObject* parent = nullptr);
    ~TDralvoEtiqueta() override;
    report::Document Documento();
    int Copias = 1;
};
