#pragma once
// Label layouts of the current attendance printed through the report engine:
// the identification labels with bar code (layouts 1, 3, 4 and 5), the
// inpatient label, the large labels on A4, the radiology and model 9
// identification labels, the outpatient label, the 2.5 cm exam label on a
// sheet of ten, the collection-tube labels per bench and the simple label.
// Each reads the shared attendance (CPS1) and, stood on its patient by the
// layout itself, the shared patient record.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace report {
struct Document;
}

// Identification label 1: 100.8 x 32.5 mm, EAN-13 of the attendance code in
// ten digits.
class TRelBarcodeInter : public QObject {
    Q_OBJECT
public:
    explicit TRelBarcodeInter(QObject* parent = nullptr);
    ~TRelBarcodeInter() override;
    report::Document Documento();
    int Copias = 1;
};

// Identification label 3: 95.25 x 27.8 mm, Code 128 of the attendance code.
class TRelBarcodeInter3 : public QObject {
    Q_OBJECT
public:
    explicit TRelBarcodeInter3(QObject* parent = nullptr);
    ~TRelBarcodeInter3() override;
    report::Document Documento();
    int Copias = 1;
};

// Identification label 4: 99.5 x 32.5 mm, layout 1 with the record or exam
// line and the bed line of admissions.
class TRelBarcodeInter4 : public QObject {
    Q_OBJECT
public:
    explicit TRelBarcodeInter4(QObject* parent = nullptr);
    ~TRelBarcodeInter4() override;
    report::Document Documento();
    QString Procedimento;   // the exam printed in exam mode
    QString LinhaLeito;     // what the last print put on the bed line (read by tests)
    int Copias = 1;
};

// Identification label 5: 68 x 28 mm, the patient's ("2") or the companion's ("1").
class TRelBarcodeInter5 : public QObject {
    Q_OBJECT
public:
    explicit TRelBarcodeInter5(QObject* parent = nullptr);
    ~TRelBarcodeInter5() override;
    report::Document Documento();
    QString tipodeficha = QStringLiteral("2");
    int Copias = 1;
};

// Inpatient label 2: 100 x 40 mm with ward, admission and physician.
class TRelBarcodeInter2 : public QObject {
    Q_OBJECT
public:
    explicit TRelBarcodeInter2(QObject* parent = nullptr);
    ~TRelBarcodeInter2() override;
    report::Document Documento();
};

// "&B - Etiqueta Grande".
class TFicha_CPSAg : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSAg(QObject* parent = nullptr);
    ~TFicha_CPSAg() override;
    report::Document Documento();
};

// "&C - Etiqueta Grande Modelo II" (`ModeloIIb`: the variant with the old
// record number and the attendance code, no triage boxes).
class TFicha_CPSMD : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSMD(QObject* parent = nullptr, bool modeloIIb = false);
    ~TFicha_CPSMD() override;
    report::Document Documento();

private:
    bool m_b;
};

class TFicha_CPSMD1 : public TFicha_CPSMD {
    Q_OBJECT
public:
    explicit TFicha_CPSMD1(QObject* parent = nullptr);
};

// "&J - Etiqueta Grande Modelo III", filled into a pre-printed sheet.
class TFicha_CPSMDG : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSMDG(QObject* parent = nullptr);
    ~TFicha_CPSMDG() override;
    report::Document Documento();
};

// The radiology identification label of the "#" button; the date as typed.
class TEtiqueta1 : public QObject {
    Q_OBJECT
public:
    explicit TEtiqueta1(QObject* parent = nullptr);
    ~TEtiqueta1() override;
    report::Document Documento();
    QString w_data;
};

// Identification label model 9 of the "#" button; the date as typed.
class TEtiqueta9 : public QObject {
    Q_OBJECT
public:
    explicit TEtiqueta9(QObject* parent = nullptr);
    ~TEtiqueta9() override;
    report::Document Documento();
    QString W_daTA;
};

// "&G - Impressão de Etiquetas AMB": the outpatient label on Letter paper.
class TEtiquetaPac2 : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetaPac2(QObject* parent = nullptr);
    ~TEtiquetaPac2() override;
    report::Document Documento();
};

// "&1 - Impressão de Etiqueta": one exam label of 25.4 mm on an A4 sheet of
// ten, at the position the opener chose.
class TEtiquetaExameModelo2_5cm : public QObject {
    Q_OBJECT
public:
    explicit TEtiquetaExameModelo2_5cm(QObject* parent = nullptr);
    ~TEtiquetaExameModelo2_5cm() override;
    // Position 1 to 10 on the sheet; any other keeps the margins of the last.
    void posiciona(int posicao);
    // The attendance's bindings: the requesting professional in place of the
    // attendance's when ExibirSolicitNaEtiq2_5 is "S" and he is found.
    void mudaTabelaOrigem(const QString& origem);
    // What the menu item asks before the print: the position, the exam
    // lines, the confirmation; false when the user said No. The top margin
    // grows by the user's (else the company's) AumentodaMargemtop.
    bool Prepara();
    report::Document Documento();
    QStringList QrExames;
    double MargemEsquerda = 12;
    double MargemTopo = 10.02;
    double TopoLinha = 10.02;   // the row's own top, before any increase
    QString Profissional;   // what the professional field prints
};

// "Exames para Tubo de Coleta": one 50 x 29.9 mm label per laboratory bench.
class TETIQUETAELGIN : public QObject {
    Q_OBJECT
public:
    explicit TETIQUETAELGIN(QObject* parent = nullptr);
    ~TETIQUETAELGIN() override;
    report::Document Documento();
};

// "Etiqueta de Identificação do Paciente" (the simple label's layout).
class TEtiqueta2 : public QObject {
    Q_OBJECT
public:
    explicit TEtiqueta2(QObject* parent = nullptr);
    ~TEtiqueta2() override;
    report::Document Documento();
    bool DataVisivel = true;   // of the last print (read by tests)
};
