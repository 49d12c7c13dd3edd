#pragma once
// The terms the patient or the person responsible signs at admission, over
// the current attendance (the shared CPS1): the payer's term "Termo de
// Responsabilidade", the long admission (or emergency) term with the
// declarations I to V and the witnesses, the public health system's term of
// responsibility for an admission with its clauses a) to j), and the term of
// differentiated accommodation.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace termos {

// The race or colour of the patient's COR as the admission term prints it.
QString RacaCor(const QString& cor);
// The admission term's title by the attendance type.
QString TituloTermo(const QString& codigoPla);

}  // namespace termos

class TTermo_Resp : public QObject {
    Q_OBJECT
public:
    explicit TTermo_Resp(QObject* parent = nullptr);
    ~TTermo_Resp() override;
    report::Document Documento();
    // What the last print computed (read by tests).
    QString Texto;
    QString NomePaciente;
};

class TFicha_BoletimInterna2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_BoletimInterna2(QObject* parent = nullptr);
    ~TFicha_BoletimInterna2() override;
    // The opener's ward and bed names.
    QString w_Ala;
    QString w_Leito;
    report::Document Documento();
    // What the last print computed (read by tests).
    QString Texto;
    QString Titulo;
    QString EnderecoResponsavel;
    bool Wqt = false;
};

// The public health system's term (insurers of group 10).
class TFicha_BoletimInterna3 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_BoletimInterna3(QObject* parent = nullptr);
    ~TFicha_BoletimInterna3() override;
    // The opener's ward and bed names.
    QString w_Ala;
    QString w_Leito;
    report::Document Documento();
    // What the last print computed (read by tests).
    QString Texto;
    QString Titulo;
};

class TTermo_AcomDiferenciada : public QObject {
    Q_OBJECT
public:
    explicit TTermo_AcomDiferenciada(QObject* parent = nullptr);
    ~TTermo_AcomDiferenciada() override;
    report::Document Documento();
    QString Declaracao;
};
