#pragma once
// Two short documents of the current attendance (CPS1), typed in a small
// dialog and previewed on one A4 page; nothing is stored:
//  - TAtestado / TFichaAtestado: the sick-leave certificate ("Atestado Médico");
//  - TComparecer / TFichaComparecer: the declaration that the patient was at
//    the unit ("Declaração de Comparecimento").
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>

#include "platform/report/Document.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace atestado {

// The certificate's sentence; throws std::invalid_argument when `dias` is no whole number.
QString TextoAtestado(const QString& nome, const QString& carteira, const QString& serie, const QString& dias);
QString TextoComparecer(const QString& nome, const QString& carteira, const QString& serie, const QString& dia,
                        const QString& mes, const QString& hora, const QString& texto);

}  // namespace atestado

class TAtestado : public QDialog {
    Q_OBJECT
public:
    explicit TAtestado(QWidget* parent = nullptr);

    // Lays the certificate out, shows it and closes the dialog.
    void OKBtnClick();
    // The certificate for what is typed now, for the current attendance.
    report::Document FichaAtestado() const;

    // Who shows the page (unset: the preview).
    std::function<void(const report::Document&)> mostra;

    QLineEdit* Carteira = nullptr;
    QLineEdit* Serie = nullptr;
    QLineEdit* Dias = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

class TComparecer : public QDialog {
    Q_OBJECT
public:
    explicit TComparecer(QWidget* parent = nullptr);

    void OKBtnClick();
    report::Document FichaComparecer() const;

    std::function<void(const report::Document&)> mostra;

    QLineEdit* Carteira = nullptr;
    QLineEdit* Serie = nullptr;
    QLineEdit* Dia = nullptr;
    QComboBox* Mes = nullptr;
    QLineEdit* Hora = nullptr;
    QPlainTextEdit* Texto = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

namespace atestado {

// The one dialog of `dono` (made on first use), shown without waiting, so
// that reopening shows what was typed before.
TAtestado* AbreAtestado(QWidget* dono);
TComparecer* AbreComparecer(QWidget* dono);

}  // namespace atestado
