#pragma once
// The notification sheet of a suspected COVID-19 case ("e-SUS Notifica -
// Modelo 25/08/2020"), one A4 page per notification, read from what is
// stored: the notification, its attendance's patient and the company.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace report {
struct Document;
}

namespace covid {

// The box of an option: "[X]" when marked, "[  ]" otherwise.
QString Caixa(bool marcada);
// The option of each coded answer the sheet marks (0-based), by the rules of
// the sheet: an unknown value marks the list's catch-all option.
int MarcaRaca(const QString& cor);             // Branca, Preta, Parda, Amarela, Indigina, Ignorado
int MarcaEstadoTeste(const QString& estado);   // Solicitado, Coletado, Concluído, Exame não solicitado
int MarcaTipoTeste(const QString& tipo);       // the six kinds, any other value the sixth
int MarcaResultado(const QString& resultado);  // Negativo, Positivo, Inconclusivo ou indeterminado
int MarcaClassificacao(const QString& c);      // the six classifications, any other value the sixth
int MarcaEvolucao(const QString& e);           // the seven outcomes, any other value "Cura"

}  // namespace covid

class TFicha_Covid : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Covid(QObject* parent = nullptr);
    ~TFicha_Covid() override;
    // The sheet of that notification; an empty document when it is not stored.
    report::Document Documento(qint64 id);
};
