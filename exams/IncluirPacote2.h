#pragma once
// "Inclusão de Pacote": a package of procedures typed (or picked with F1)
// and added to the exam order shown, as many packages as the user types
// until "&Fim". The window inserts; the dialog only asks.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class IncluirPacote2;
}

class TIncluirPacote2 : public QDialog {
    Q_OBJECT
public:
    explicit TIncluirPacote2(QWidget* parent = nullptr);
    ~TIncluirPacote2() override;

    Ui::IncluirPacote2* form() const { return m_ui.get(); }

    // Who asked for the dialog ("NotaExame" from the exam orders).
    QString Tabela;
    // The package's insertion (its code and quantity), the store of the
    // item left half-written, and the package list of F1 (the code chosen,
    // empty when none); set by the window.
    std::function<void(int pacote, int quantidade)> insere;
    std::function<void()> guardaPendente;
    std::function<QString()> escolhePacote;

    void BitBtn1Click();
    void BitBtn2Click();
    void w_PacoteExit();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The package's name, empty when there is none of that code.
    static QString nomePacote(int pacote);
    void limpa();

    std::unique_ptr<Ui::IncluirPacote2> m_ui;
    // The code whose absence was just told on leaving the field.
    QString m_avisado;
};
