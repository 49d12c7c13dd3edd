#pragma once
// The bar above each evolution list of the inpatient record: reading the
// evolution aloud, its authorship, the professional's confidential
// observation and the font of the selected text. The bar is laid out over
// the window's own pages when the window is made; the window keeps only a
// pointer to it.
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <functional>
#include <optional>

class QCheckBox;
class QTextEdit;
class QToolButton;
class TCad_Enfermagem;

namespace ferramentasevolucao {

// The text read aloud: the evolution's stored text as plain text, its lines
// joined by carriage returns.
QString TextoParaLer(const QString& conteudo);

// True when the machine has a speech engine; without one the "Ler Texto"
// buttons are hidden.
bool HaVoz();

}  // namespace ferramentasevolucao

class TFerramentasEvolucao : public QObject {
    Q_OBJECT
public:
    explicit TFerramentasEvolucao(TCad_Enfermagem* janela);

    // "Ler Texto": the current evolution of the page in view, spoken; the window waits.
    void SpeedButton2Click();
    // "Auditoria - F12": who wrote and last changed the current evolution.
    void SpeedButton23Click();
    // "Auditoria - F12" of the assessment page: the current assessment's authorship.
    void BotaoAuditoriaClick();
    // The observation boxes: the box that was clicked shows or hides its panel.
    void CheckBox12Click(QCheckBox* caixa);
    // The font buttons: the chosen font on the selected text (or on what is typed next).
    void FontsClick(QTextEdit* editor);

    // A control of the bars by its name (other parts of the window use the same names).
    QWidget* controle(const char* nome) const { return m_controles.value(QLatin1String(nome)); }

    // Speaks a text and returns when it has been spoken (tests replace it).
    std::function<void(const QString&)> fala;
    // The font dialog, opened with the font last chosen; no value when cancelled (tests replace it).
    std::function<std::optional<QFont>(const QFont&)> escolheFonte;

private:
    void montaPagina(int indice);
    TCad_Enfermagem* m_janela;
    QHash<QString, QWidget*> m_controles;
    QFont m_fonte;
    bool m_temFonte = false;
};
