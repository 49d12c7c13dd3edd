#pragma once
// The ruled evolution sheets of the current attendance (the physician's or
// the nursing evolution, with a continuation page) and the emergency sheet
// with its evolution page, which installations print instead of them.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace fichasevolucao {

// The title of the evolution kind: "M" physician, "E" nursing; empty for any other.
QString Titulo(const QString& tipo);

}  // namespace fichasevolucao

// The evolution sheet with the patient block.
class TFicha_CPSZJT3 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSZJT3(QObject* parent = nullptr);
    ~TFicha_CPSZJT3() override;
    QString Tipo;   // "M" or "E"
    report::Document Documento();
    // What the last print computed (read by tests).
    QString w_Titulo = QStringLiteral("Ficha de Evolução"), w_Endereco, w_Idade, w_Matricula, w_ProntAntigo;
    bool MostraEndereco = true;
};

// Its continuation page: the same grid without the patient block.
class TFicha_CPSZJT4 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSZJT4(QObject* parent = nullptr);
    ~TFicha_CPSZJT4() override;
    QString Tipo;
    report::Document Documento();
    QString w_Titulo = QStringLiteral("Ficha de Evolução");
};

// "Ficha de Emergência".
class TFicha_EmergZOKR : public QObject {
    Q_OBJECT
public:
    explicit TFicha_EmergZOKR(QObject* parent = nullptr);
    ~TFicha_EmergZOKR() override;
    report::Document Documento();
    QString w_Endereco, w_Idade;
    bool MostraEndereco = true;
};

// Its evolution page "EVOLUÇÃO MÉDICA".
class TFicha_EmergZOKR2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_EmergZOKR2(QObject* parent = nullptr);
    ~TFicha_EmergZOKR2() override;
    report::Document Documento();
};

// The emergency-unit sheet, part 2: the prescription and medication schedule
// page, then the evolution page; one job.
class TFicha_ZJT_UPA_Prescricao_V1 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_ZJT_UPA_Prescricao_V1(QObject* parent = nullptr);
    ~TFicha_ZJT_UPA_Prescricao_V1() override;
    report::Document Documento();
    // FichaProntoAtendimentoLogoUnico: only the first header picture, at the left margin.
    bool LogoUnico = false;
};

class TFicha_ZJT_UPA_Prescricao_V2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_ZJT_UPA_Prescricao_V2(QObject* parent = nullptr);
    ~TFicha_ZJT_UPA_Prescricao_V2() override;
    report::Document Documento();
};
