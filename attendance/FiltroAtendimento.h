#pragma once
// "Seleção de Atendimentos": the ranges of professionals, insurers and
// dates of the list of exam attendances, which it previews or prints.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace report {
struct Document;
}
namespace Ui {
class FiltroAtendimento;
}
class TListaAtendimento;

class TFiltroAtendimento : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroAtendimento(QWidget* parent = nullptr);
    ~TFiltroAtendimento() override;

    void FormActivate();
    // "&Tela": previews the list.
    void BitBtn1Click();
    // "&Impressora": prints it.
    void BitBtn2Click();

    // The print form, made at the first activation.
    TListaAtendimento* ListaAtendimento() const { return m_lista; }
    // Where the list goes: the preview and the printer by default; tests look at it instead.
    std::function<void(const report::Document&)> mostra;
    std::function<void(const report::Document&)> imprime;

    std::unique_ptr<Ui::FiltroAtendimento> ui;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool monta();
    TListaAtendimento* m_lista = nullptr;
};
