#pragma once
// The page "Prorrogação - F9" of the treatment data window: the request of
// an admission or of its extension (requesting professional, procedures,
// kind, history, daily rates, TISS billing kind) and the print of the
// insurer's authorisation guide over the period typed.
#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGuiaAutoriza1;
namespace report {
struct Document;
}
namespace Ui {
class TratamentoProrrogacao;
}

class TFrProrrogacao : public QWidget {
public:
    explicit TFrProrrogacao(QWidget* parent = nullptr);
    ~TFrProrrogacao() override;

    // The option groups and the column each writes, for the window to bind.
    struct Escolha {
        QGroupBox* grupo;
        const char* campo;
    };
    QList<Escolha> escolhas() const;

    QComboBox* w_Medico1 = nullptr;
    QPlainTextEdit* DBMemo2 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    // The professional's list shows the one of MEDICOSOL.
    void mostraMedico();
    // "Ficha de Atendimento": the guide over the period typed; the window closes.
    void BitBtn1Click();

    // Shows the guide (printed when `direto`); set by the window.
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

private:
    std::unique_ptr<Ui::TratamentoProrrogacao> m_ui;
    std::unique_ptr<TGuiaAutoriza1> m_guia;
    bool m_mostrando = false;
};
