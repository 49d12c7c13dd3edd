#pragma once
// "Seleção por Tipo": the kind of procedure whose public-system requests
// are printed, one of a fixed list ("B-Consultas Especialista" ... "Z-ECG").
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <memory>

class QButtonGroup;

namespace Ui {
class TSelecaoProc1;
}

class TSelecaoProc1 : public QDialog {
    Q_OBJECT
public:
    explicit TSelecaoProc1(QWidget* parent = nullptr);
    // The same dialog over another list of options.
    TSelecaoProc1(const QStringList& opcoes, QWidget* parent);
    ~TSelecaoProc1() override;

    // The options, in order.
    static const QStringList& opcoes();
    // The option chosen ("R-Raio-X"); the first one until another is chosen.
    QString escolha() const;
    void setEscolha(const QString& opcao);

private:
    std::unique_ptr<Ui::TSelecaoProc1> m_ui;
    QButtonGroup* m_grupo = nullptr;
    QStringList m_opcoes;
};

// The kind of the requests the "Exames" button prints: every kind
// ("T-Todos") or one service kind, A to U.
class TSelecaoProc : public TSelecaoProc1 {
    Q_OBJECT
public:
    explicit TSelecaoProc(QWidget* parent = nullptr);
    static const QStringList& opcoesExames();
};

// The WHERE line of the requests for a choice of the list; empty for a text
// that is not one of its options.
QString FiltroPedidosSUS(const QString& escolha);
