#pragma once
// The admission sheet of a public-system admission ("Folha de Internamento")
// over the current attendance of the shared datasets and its patient: the
// identification, admission and exit, ward and bed; the first sheet with the
// areas of the history, examination, diagnosis and proposed surgery, the
// second with the patient's consent to treatment and the responsible
// person's declaration, each with its dated signature line.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace fichaintersus {

// The place and date line of the second sheet: the place, ", ", the day
// without a leading zero, " de ", the month's name, " de ", the year.
QString LinhaData(const QString& lugar, const QDate& dia);
// The place of that line: the company parameter CidadeFichaInterSUSPac1, or
// the header company's city when the parameter is empty.
QString Lugar();
// The ward and bed names of a bed (LEITOS.LEITO); blanks when none.
struct AlaLeito {
    QString ala, leito;
};
AlaLeito LeAlaLeito(const QString& leito);

}  // namespace fichaintersus

class TFicha_InterSUSPac : public QObject {
    Q_OBJECT
public:
    explicit TFicha_InterSUSPac(QObject* parent = nullptr);
    ~TFicha_InterSUSPac() override;
    report::Document Documento();

    // What the last print computed (read by tests).
    QString w_Ala, w_Leito, w_LinhaData;

protected:
    TFicha_InterSUSPac(bool termo, QObject* parent);

private:
    bool m_termo = false;
};

// The same sheet with the consent and the declaration.
class TFicha_InterSUSPac1 : public TFicha_InterSUSPac {
    Q_OBJECT
public:
    explicit TFicha_InterSUSPac1(QObject* parent = nullptr) : TFicha_InterSUSPac(true, parent) {}
};
