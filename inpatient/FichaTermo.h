#pragma once
// A patient term printed from a document template (MEMORANDO): the company
// of the attendance's insurer at the top, the person responsible (the
// patient's own data where the attendance names nobody), the patient, the
// template's text, and its signature line and picture when it asks for them.
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

class TFicha_Termo : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Termo(QObject* parent = nullptr);
    ~TFicha_Termo() override;

    // The opener's values for one print: the title (the menu entry's caption
    // without its "&") and the template's key.
    QString w_Titulo;
    int TipoMemo = 0;

    // The term of the attendance CPS1 stands on; under the insurer's company,
    // company 1 again when it returns. Empty when the template is gone.
    report::Document Documento();

    // What the last print computed (read by tests).
    bool Paisagem = false;
    bool TermoPaciente = false;
};
