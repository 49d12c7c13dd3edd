#pragma once
// What leaves an intercurrence exam order: the mark that it was printed or
// sent (which locks it), the laboratory's request file, and the link to its
// stock request in the stock database.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

namespace db {
class Database;
}

namespace notaexame {

// Marks the order printed or sent (IMPRESSO "S") and commits; true when
// this call marked it, false when it already was (nothing is stored again).
bool marcaImpresso(qint64 nota);

// ---- the laboratory's request file

struct ItemLaboratorio {
    QString lab;       // SERVICOS.LAB, the laboratory's mnemonic
    QDateTime coleta;  // A_DATA1, invalid when empty
};
struct PedidoLaboratorio {
    qint64 nota = 0;
    QDateTime dataHora;
    QString crm, ufCrm, medico;
    QString paciente, sexo, matricula, endereco, numero, cidade, uf, cep, cpf, rg;
    QDate nascimento;
    QString unidade;   // the company's RAZAOSOCIAL
    QList<ItemLaboratorio> itens;
};
// The order as stored: header, professional, attendance and patient (the
// caller adds the items, in the order its grid shows them).
PedidoLaboratorio pedidoLaboratorio(qint64 nota);

// The file's bytes: ISO-8859-1, one element a line, lines ended by CR LF;
// empty dates are written empty.
QByteArray xmlLaboratorio(const PedidoLaboratorio& p, const QDateTime& geracao);
// "Exm_" + order + "_" + ddMMyyyy + "_" + hhmm + ".xml".
QString nomeArquivoLaboratorio(qint64 nota, const QDateTime& dataHora);
// The folder the laboratory reads: config.ini [main] PastaLaboratorio, by
// default the folder that holds the program's folder.
QString pastaLaboratorio();
// Writes the file whole under a temporary name and then puts it in place,
// so the laboratory never reads half a file; false with the reason.
bool gravaArquivoLaboratorio(const QString& caminho, const QByteArray& bytes, QString* erro);

// ---- the order's stock request

// Creates the order's stock request once: the header PV1 (its number drawn
// by the stock database), then the link EXAMES1.PV, claimed in the same
// statement that writes it (only an order still without a request gets
// one). A second press or another station that lost the claim gets the
// existing request back. When the link cannot be written the new header is
// removed again; when the header cannot be written the order is not
// touched. The request number; 0 when none was made.
struct NovoPedidoEstoque {
    qint64 nota = 0;
    int ccusto = 0;
    int usuario = 0;
    qint64 atendimento = 0;
    int tratamento = 0;
};
qint64 criaPedidoEstoque(db::Database& fatura, db::Database& estoque, const NovoPedidoEstoque& n, bool* criado = nullptr);
// The stock request of an order as stored (0 none).
qint64 pedidoDaNota(db::Database& fatura, qint64 nota);

}  // namespace notaexame
