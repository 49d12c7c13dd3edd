#pragma once
// The formatting toolbar of a rich-text editor of templates and documents:
// font, bold, italic, underline, the three alignments, bullets, size, undo,
// cut, copy and paste. Every button works on the editor's current
// attributes: those of the selection, or, with none, the style of what is
// typed next. The buttons follow the caret.
#include <QtGui/QFont>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QTextEdit;
class QToolButton;

// The font chosen through `gancho` when a test set one, else the font dialog;
// no value when cancelled.
std::optional<QFont> EscolheFonteTexto(const std::function<std::optional<QFont>(const QFont&)>& gancho, const QFont& atual,
                                       QWidget* dono);

class TBarraTexto : public QWidget {
    Q_OBJECT
public:
    // `prefixo` names the buttons as the hosts know them ("" for the
    // document's, "1" for the template's: BoldButton1, LeftAlign1...).
    TBarraTexto(QTextEdit* editor, const QString& prefixo, QWidget* parent = nullptr);

    QToolButton* Fonte = nullptr;
    QToolButton* Negrito = nullptr;
    QToolButton* Italico = nullptr;
    QToolButton* Sublinhado = nullptr;
    QToolButton* Esquerda = nullptr;
    QToolButton* Centro = nullptr;
    QToolButton* Direita = nullptr;
    QToolButton* Marcadores = nullptr;
    QComboBox* Tamanho = nullptr;
    QToolButton* Desfazer = nullptr;
    QToolButton* Recortar = nullptr;
    QToolButton* Copiar = nullptr;
    QToolButton* Colar = nullptr;

    // The font dialog; no value when cancelled. Tests replace it.
    std::function<std::optional<QFont>(const QFont&)> escolheFonte;

    // Brings the buttons in line with the caret.
    void atualiza();

private:
    void aplica(const std::function<void(class QTextCharFormat&)>& muda);
    QTextEdit* m_editor;
    bool m_atualizando = false;
};
