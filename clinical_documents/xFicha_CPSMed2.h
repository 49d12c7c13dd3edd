#pragma once
// The physician's attendance sheets of the current attendance
// (Dados()->CPS1): the A4 sheet "Ficha de Atendimento" (TFicha_CPSMed2,
// with its ophthalmology mode and the emergency units' variants chosen by
// installation switches) and the emergency sheet in the QZ record layout
// (TFicha_CPSMed_TUPAaQZ, A4 landscape), which records the pages its
// professional signs while the digital record is being prepared.
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>

namespace report {
struct Document;
class Item;
class ImageItem;
class Report;
}

// The eye examination text of the sheet's ophthalmology mode, from a
// CPSOFTALMO row (column names upper case); a single blank line without one.
QString FichaCPSMedTextoOftalmo(const QVariantMap& linha);
// A professional's first signature picture of the image bank: "ASSINATURA",
// or with `rubrica` also the initials "RUBRICA"; null when there is none.
QImage FichaCPSMedAssinatura(int medico, bool rubrica);
// The colour word of a risk class ("O" "VERMELHO" ... "Z" "AZUL"; others empty).
QString FichaCPSMedCorClasse(const QString& gravidade);

class TFicha_CPSMed2 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSMed2(QObject* parent = nullptr);
    ~TFicha_CPSMed2() override;

    // Set by the openers; they stay for the next print.
    QString w_Titulo = QStringLiteral("Ficha de Atendimento");
    QString w_Queixa = QStringLiteral("Queixas do Paciente");
    // False hides every section header and frame: the texts run on.
    bool cabecalhosSecao = true;

    report::Report& QuickRep() { return *m_relatorio; }
    // Prepares the data (QuickRepBeforePrint) and lays the sheet out.
    report::Document Documento();

    // What the last print computed (read by tests).
    QString QRLabel35, QRLabel36, QRLabel38, QRLabel41, QRLabel42, QRLabel45, QRLabel33;
    QString w_Medico, w_Cremeb, w_Endereco, w_Idade, w_Matricula, w_ExOft, w_Atendente;
    QStringList examesInternos;
    bool oftalmo = false;
    QImage Assinatura;
    // The workstation's electronic signature (set before the print): the
    // full signature of this professional, printed in place of the image
    // bank's first picture when the sheet is signed by that professional.
    QImage assinaturaEletronica;
    int assinaturaEletronicaMedico = 0;

private:
    void QuickRepBeforePrint();
    void QRBand1BeforePrint();

    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_assinatura = nullptr;
    report::Item* m_linha2 = nullptr;   // the line above the second signature caption
    QVariantMap m_cps;                  // the sheet's own row of the attendance
    QHash<QString, QString> m_textos;   // its texts, as HTML
    bool m_triagem = false;             // an emergency unit's variant is on
};

class TFicha_CPSMed_TUPAaQZ : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSMed_TUPAaQZ(QObject* parent = nullptr);
    ~TFicha_CPSMed_TUPAaQZ() override;

    // Pages of a composite printed before this form.
    int PaginaInicial = 0;
    QString QRLabel33 = QStringLiteral("Diretor Médico");

    report::Report& QuickRep() { return *m_relatorio; }
    report::Document Documento();

    QString w_Medico, w_Cremeb, w_Classe, medicoCpf;

private:
    void QuickRepBeforePrint();
    void QRBand1BeforePrint();

    std::unique_ptr<report::Report> m_relatorio;
    QVariantMap m_cps;
    QHash<QString, QString> m_textos;
};
