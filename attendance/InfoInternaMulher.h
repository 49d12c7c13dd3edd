#pragma once
// "Dados Complementares de Internação Obstétrica": the obstetric data of the
// admission that the TISS summary asks for (type of obstetric admission,
// death of the woman, neonatal deaths and births), written into the shared
// attendance, and the newborns of the admission (table FILHOS), typed in a
// grid. Opened modally from the attendance window's button "Obstétrica".
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QButtonGroup;
class QPushButton;

namespace db {
class DataSet;
class DataSource;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

class TInfoInternaMulher : public QDialog {
public:
    explicit TInfoInternaMulher(QWidget* dono);

    // The newborns of the attendance again, and the options as it holds them.
    void FormActivate();
    // "Concluir Informação": the attendance is stored and the dialog closes.
    void BitBtn1Click();

    db::DataSet* Filhos = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QButtonGroup* DBRadioGroup1 = nullptr;   // TIPOINTERNAOBSTR
    QButtonGroup* DBRadioGroup2 = nullptr;   // OBTOMULHER
    QList<ui::DBEdit*> numeros;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostraOpcoes();
    void escolhe(const char* campo, const QString& valor);

    db::DataSource* m_atendimento = nullptr;
    bool m_lendo = false;
};

class TCad_CPS;

namespace obstetrica {

// Connects the attendance window's button "Obstétrica" to the dialog,
// created on first use and kept (one line in the window's creation).
void Liga(TCad_CPS* janela);
// Whether the button shows: an obstetric admission (TIPOATEND1 "8" or "9")
// of the types 3, 7 or 9.
bool Visivel(const QString& tipoAtend1, int tipo);

}  // namespace obstetrica
