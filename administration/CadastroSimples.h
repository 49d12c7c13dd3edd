#pragma once
// The small catalogues kept by name: events, ventilators and the exam
// buttons of the prescription. One window each, over one table of the main
// database: a read-only code, the name, a grid of every row by name that is
// edited in place, and the include/change/delete/save/cancel bar. Every
// save and delete is committed at once and the list read again on the row.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QEvent;
namespace Ui {
class TCadastroSimples;
}
namespace db {
class DataSet;
class DataSource;
}

class TCadastroSimples : public QWidget {
    Q_OBJECT
public:
    struct Definicao {
        QString programa;   // the menu entry whose rights rule the window
        QString titulo;
        QString tabela;
        QString chave;      // key column
        QString gerador;    // drawn at the post when the key is not typed; empty: typed
        QString colunaCodigo;  // the code shown read-only in the top bar
        QString rotuloCodigo;  // its grid caption
        QString rotuloNome;    // the name's grid caption
        QString legendaLista;  // caption above the grid; empty: none
        QStringList colunas;   // every column written, key included
        QStringList exigidos;  // columns a save needs, with their captions below
        QStringList rotulosExigidos;
    };

    TCadastroSimples(const Definicao& def, QWidget* parent = nullptr);
    ~TCadastroSimples() override;

    void Incluir();
    void Alterar();
    void Gravar();
    void Cancelar();
    void Excluir();

    db::DataSet* Lista = nullptr;
    db::DataSource* xLista = nullptr;
    Ui::TCadastroSimples* m_ui;

protected:
    bool event(QEvent* e) override;

private:
    void estadoMudou();
    void releNaChave(const QVariant& chave);
    Definicao m_def;
};

// "Cadastro de Eventos": the events of inpatient care followed for risk.
class TCad_Eventos : public TCadastroSimples {
    Q_OBJECT
public:
    explicit TCad_Eventos(QWidget* parent = nullptr);
};

// "Cadastro de Respiradores": the names the prescription offers as models.
class TCad_Respiradores : public TCadastroSimples {
    Q_OBJECT
public:
    explicit TCad_Respiradores(QWidget* parent = nullptr);
};

// "Cadastro de Modelos de Exames para Prescrição": each row a quick exam
// button, its caption and the package number it adds.
class TCad_ModeloExame : public TCadastroSimples {
    Q_OBJECT
public:
    explicit TCad_ModeloExame(QWidget* parent = nullptr);
};
