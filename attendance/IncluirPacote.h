#pragma once
// "Inclusão de Pacote": adds the items of one package after another into the
// outpatient account of the attendance shown. The caller fills the
// professional and the date (and may hide them); the dialog writes the lines
// itself through data/Pacotes and stays open until "Fim".
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TIncluirPacote;
}

class TIncluirPacote : public QDialog {
    Q_OBJECT
public:
    explicit TIncluirPacote(QWidget* parent = nullptr);
    ~TIncluirPacote() override;

    // The professional and date fields with their labels shown or hidden;
    // hidden, the dialog takes its short height.
    void mostraDados(bool data, bool medico);

    void atualizacps1vazio(const QString& grupo, const QString& codigo);
    void IncluiItensPacote();
    void BitBtn1Click();
    void BitBtn2Click();
    void w_PacoteExit();
    void w_MedicoExit();

    // Company parameter "consensapacote": duplicates offered for merging.
    bool consensapacote = true;
    std::unique_ptr<Ui::TIncluirPacote> ui;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void postaPendente();
    void lookup(bool pacote);
};
