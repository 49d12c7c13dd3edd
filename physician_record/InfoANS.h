#pragma once
// "Informações da ANS": the four supplementary-health items of the shared
// attendance (kind of illness, accident indication, duration and its unit)
// chosen in option groups. Closing the dialog, however it is closed, writes
// each group's choice into its column (nothing chosen: empty); the
// attendance is not posted, which is the opener's step.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QGroupBox;

namespace Ui {
class TInfoANS;
}
namespace db {
class DataSource;
}

class TInfoANS : public QDialog {
    Q_OBJECT
public:
    explicit TInfoANS(QWidget* parent = nullptr);
    ~TInfoANS() override;

    // The groups in order: TIPODOENCA, INDICAACIDENTE, TEMPODOENCA, TEMPODOENCAUND.
    static const char* Coluna(int grupo);
    QButtonGroup* Grupo(int grupo) const { return m_grupos[grupo]; }
    QGroupBox* Caixa(int grupo) const { return m_caixas[grupo]; }
    // The value of the group's chosen option, empty when none is chosen.
    QString Valor(int grupo) const;
    // Chooses the option of that value (none when no option has it).
    void Escolhe(int grupo, const QString& valor);
    // Writes the four choices into the attendance.
    void GravaValores();

    db::DataSource* xCPS1 = nullptr;

    // The record's step when its CID edit is left: with the company
    // parameter ANSTela "1" and the attendance's TIPODOENCA empty, the
    // attendance is put in edit and the dialog (made once, owned by `dono`)
    // shown by `mostra` (the modal run by default). True when it was shown.
    static bool AoSairDoCid(QWidget* dono, const std::function<int(TInfoANS&)>& mostra = {});

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostraValores();
    void focaGrupo(int grupo);

    std::unique_ptr<Ui::TInfoANS> m_ui;
    QButtonGroup* m_grupos[4] = {};
    QGroupBox* m_caixas[4] = {};
};
