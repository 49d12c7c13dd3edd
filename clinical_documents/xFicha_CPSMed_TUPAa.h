#pragma once
// The emergency unit's attendance sheet of the current attendance
// (Dados()->CPS1), A4 portrait: the risk class with its colour word and the
// vital signs, the complaint, examination, treatment, internal exams,
// diagnosis and requested exams, and a conclusion box (transfer, discharge,
// death, evasion) that the physician ticks by hand.
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>

namespace report {
struct Document;
class ImageItem;
class Report;
}

class TFicha_CPSMed_TUPAa : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSMed_TUPAa(QObject* parent = nullptr);
    ~TFicha_CPSMed_TUPAa() override;

    // Set by the openers; they stay for the next print.
    QString w_Titulo = QStringLiteral("Ficha de Atendimento");
    QString w_Queixa = QStringLiteral("QUEIXAS DO PACIENTE");
    QString QRLabel41 = QStringLiteral("EXAMES SOLICITADOS");
    QString QRLabel33 = QStringLiteral("Diretor Médico");

    report::Report& QuickRep() { return *m_relatorio; }
    // Prepares the data (QuickRepBeforePrint) and lays the sheet out.
    report::Document Documento();

    // What the last print computed (read by tests).
    QString w_Classe, w_Especialidade, w_Endereco, w_Idade, w_Matricula, w_Recepcao, w_Atendente;
    QString w_Medico, w_Cremeb;
    QStringList examesInternos;
    QImage Assinatura;

private:
    void QuickRepBeforePrint();
    void QRBand1BeforePrint();
    bool mostraSecao(const char* coluna) const;

    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_assinatura = nullptr;
    QVariantMap m_cps;                  // the sheet's own row of the attendance
    QHash<QString, QString> m_textos;   // its texts, as HTML
    QString m_inicioClassificacao;
    bool m_ocultaVazios = false;
    bool m_cremeb = false;
};
