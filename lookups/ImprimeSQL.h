#pragma once
// The print of a user-defined report: fixed-width text lines made of the
// result's columns, fitted to the widths of the report's layout, with up to
// four group levels, a subtotal per first-level group and report totals.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

#include "lookups/RelatorioSQL.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db
namespace report {
class Band;
class Report;
class Item;
}  // namespace report

namespace relsql {

// The company that heads the system's printed forms and lists; its phone
// as the phone mask shows it.
struct Empresa {
    int codigo = 0;
    QString razaoSocial, apelido, endereco, bairro, cidade, uf, cnpj, telefone, email, tipo;
    QString corRelatorio, corRelatorio1;
    QImage logo;
};
// The company of that code (the workstation's user.ini main/empresa), or
// the first one when the code is empty or unknown.
Empresa leEmpresa(db::Database& banco, db::Transaction& tr, const QString& codigo = QString());
// The company's name, address, city, CNPJ, phone, e-mail and logo across
// the top of a band, 22 mm high; `rotuloEmail` is the e-mail's label.
void cabecalhoEmpresa(report::Band& banda, double largura, const Empresa& e, const QString& rotuloEmail);
constexpr double kAlturaCabecalhoEmpresa = 22.0;
// The company's report colour (EMPRESAS.CORRELATORIO of the first company, a
// whole number as text); dark grey when it is empty or no number.
QColor corRelatorio(db::Database& banco, db::Transaction& tr);

}  // namespace relsql

class TRelSQL : public QObject {
    Q_OBJECT
public:
    explicit TRelSQL(QObject* parent = nullptr);
    ~TRelSQL() override;

    // The lines of the chosen parameter values, shown under the title.
    QStringList ListaParametro;
    // The logged-in user's name, in the page footer.
    QString usuario;
    // The company in the heading of the first page.
    relsql::Empresa empresa;

    // Builds the print of the report over its open result. The report lives
    // until the next call.
    report::Report& prepara(db::Query& consulta, const relsql::Relatorio& relatorio,
                            const QList<relsql::LayoutColuna>& layout);

    // The lines as they print, for the window and for tests.
    QString linhaTitulo() const;
    QString linhaDetalhe();
    QString linhaTotal() const;

private:
    QString ajusta(const QString& texto, const relsql::LayoutColuna& c, bool direita) const;

    std::unique_ptr<report::Report> m_report;
    db::Query* m_consulta = nullptr;
    relsql::Relatorio m_relatorio;
    QList<relsql::LayoutColuna> m_layout;
    QList<relsql::LayoutColuna> m_porColuna;   // the layout of each result column
    QString m_totaliza;                         // TOTALIZA of each layout row, in order
    std::vector<double> m_totais;               // per result column
    double m_somaGrupo = 0;
    int m_linhas = 0;
};
