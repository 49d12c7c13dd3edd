#pragma once
// The adhesive label of an inpatient's enteral diet bottle, printed through
// the label printer's driver: attendance, birth date, patient, ward and bed,
// diet, and blanks for the date and time the bottle is installed. One print
// is one label.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>

class QWidget;

namespace report {
struct Document;
}

class TRelEtiqueS4M : public QObject {
    Q_OBJECT
public:
    explicit TRelEtiqueS4M(QObject* parent = nullptr);
    ~TRelEtiqueS4M() override;

    // Filled by the caller before printing.
    QString CPS;
    QString paciente;
    QString leito;   // ward, a blank and bed; empty without a bed period
    QString NASC;
    QString dieta;   // description " - " complement
    QString vazao;   // not printed

    // The label as it prints (the bed line left out when the installation's
    // OcultaLeitoEtiquetaDieta is "S").
    report::Document Documento() const;

    // Lets the user choose the printer once (false when cancelled).
    bool EscolheImpressora(QWidget* parent);
    // Prints the label on the printer chosen, without a preview; false with
    // a message when it could not be printed.
    bool Imprime();

    // Who chooses the printer and who prints; tests replace them.
    using Escolha = std::function<bool(QWidget* parent, QString& impressora, QString& arquivo)>;
    static Escolha& escolha();

private:
    QString m_impressora;
    QString m_arquivo;   // a PDF file when the user printed to a file
};
