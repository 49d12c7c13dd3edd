#pragma once
// The page "Listar" of the appointment book: today's booked appointments of
// every professional with the patient's age, narrowed to the arrived
// patients, a professional or a procedure; a double click opens the row in
// the book, "Paciente" calls the row's patient on the reception desk's
// panel. The rows are read on a connection of their own in a worker
// thread, so the window answers while the list is read; the selected
// appointment stays selected when the new rows come.
#include <QtCore/QAbstractTableModel>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QThread;
class TRegMarcacao;
struct OpcoesGrade;

namespace db {
class Database;
}

namespace listamarc {

// What narrows the list. The filters do not combine: each writes the whole
// condition line; the arrived-only switch goes with each.
struct Filtro {
    enum Tipo { Nenhum, Profissional, Procedimento };
    Tipo tipo = Nenhum;
    bool soChegou = false;   // "Somente já Chegou": STATUS 10
    int medico = 0;
    QString procedimento;
};

// The list's statement, its condition line (line 4) written for the filter
// with the professional and the procedure as bound parameters.
QStringList sqlLista(const Filtro& f);
inline constexpr int LinhaCondicao = 4;

struct Linha {
    int numero = 0;
    QString estado;
    int status = -1;   // -1: null
    QDate data;
    QTime hora;
    QDateTime chegou;   // arrival at reception, with its day
    int codigopac = 0;
    QString paciente;
    QDate nascimento;
    int convenio = 0;
    QString nomeConvenio;
    int medico = 0;
    QString nomeProfissional;
    QString extra, destaque, tipo, cor, confirmado;
    int triagem = 0;
    QDateTime chamado;
    int marcadasNoDia = 0;   // the patient's appointments of the row's day
    bool emRevisao = false;  // a return inside the insurer's return period
};

// The age column: the full age text or the whole years, "ƒ " before it when
// the patient has more than one appointment that day; empty without a birth date.
QString idade(const Linha& l, bool idadeCompleta);

// Reads the list through `bd` in a transaction of its own.
QVector<Linha> le(db::Database& bd, const Filtro& f);

// Where the worker connects: the book's main database as the user logged in.
struct Conexao {
    QString nome, usuario, senha, papel;
};
Conexao conexaoPrincipal();

// The grid's model over the rows read.
class Modelo : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Modelo(QObject* parent = nullptr);
    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    QVariant headerData(int s, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    void poe(QVector<Linha> linhas);
    const QVector<Linha>& linhas() const { return m_linhas; }
    // The columns, by field name, in the order of the grid.
    static const QStringList& campos();
    bool idadeCompleta = false;

private:
    QVector<Linha> m_linhas;
};

}  // namespace listamarc

class TListaMarcados : public QWidget {
    Q_OBJECT
public:
    explicit TListaMarcados(TRegMarcacao* livro);
    ~TListaMarcados() override;

    // Handlers by the names of the form.
    void RadioGroup1Click();
    void W_atualizarListaClick();
    void w_procedimentoExit();
    void DBGridListaDblClick();
    void PacienteClick();

    // Reads the list again with the last condition, in the background; a
    // read asked while one runs follows it.
    void reabre();
    bool lendo() const { return m_leitor != nullptr; }
    // The current row (null when none).
    const listamarc::Linha* linhaAtual() const;
    bool selecionaNumero(int numero);
    listamarc::Filtro filtro;

    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* grupoEstado = nullptr;
    QPushButton* W_atualizarLista = nullptr;
    QComboBox* DBLookupComboBox1 = nullptr;
    QLineEdit* w_procedimento = nullptr;
    QPushButton* Paciente = nullptr;
    QTableView* DBGridLista = nullptr;
    listamarc::Modelo* Lista = nullptr;

Q_SIGNALS:
    // The rows of a read are in the grid (or the read failed: `erro`).
    void listaLida(const QString& erro);

private:
    void carregaProfissionais();
    void aplica(QVector<listamarc::Linha> linhas, const QString& erro);
    TRegMarcacao* m_livro;
    QThread* m_leitor = nullptr;
    bool m_pendente = false;
    int m_idadeCompleta = -1;   // ExibirIdadeCompletaMarc, read at the first age
};
