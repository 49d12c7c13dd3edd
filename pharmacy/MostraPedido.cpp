/*
 * Shows one product order with its header, products and kits, and lets the user change the
 * authorised quantity of each product. Mostra stores the order number and abre loads the three
 * queries and the header labels for it; showEvent calls abre again, so the data is read afresh at
 * every show. Edits go through the PV2 dataset, whose hooks check the user's right and the stored
 * state of the order before a row changes and commit after each post. Printing uses the same
 * stored number and hands the finished document to saida or to the preview.
 */
#include "pharmacy/MostraPedido.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "data/Acessos.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "pharmacy/PedidoProdutos.h"
#include "pharmacy/RelPV.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_MostraPedido.h"

namespace {

QString mostraPedidoTexto(db::Query& q, const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); }

// The product grid; the authorisation layout shows the mean instead of "Pode p/ Paciente?".
QList<ui::GridColumn> mostraPedidoColunas(bool autoriza)
{
    // These are field names of PV2, and three of them (Saldo, Media, MediaConsumo) are calculated
    // fields rather than columns of its SELECT. Only the sixth entry depends on the layout, so the
    // other columns keep their positions.
    return {{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 70},
            {QStringLiteral("A_NOME"), QStringLiteral("Descrição do Produto"), 330},
            {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90},
            {QStringLiteral("AUTORIZADO"), QStringLiteral("Autorizado"), 90},
            {QStringLiteral("Saldo"), QStringLiteral("Saldo"), 80},
            autoriza ? ui::GridColumn{QStringLiteral("Media"), QStringLiteral("Média"), 90}
                     : ui::GridColumn{QStringLiteral("PODEPACIENTE"), QStringLiteral("Pode p/ Paciente?"), 110},
            {QStringLiteral("MediaConsumo"), QStringLiteral("Média Cons."), 90}};
}

}  // namespace

TMostraPedido::TMostraPedido(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TMostraPedido>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    PV1 = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    PV1->setSql(QStringList{QStringLiteral("SELECT * FROM PV1"), QStringLiteral("WHERE NUMERO = :NUMERO"), QStringLiteral("ORDER BY NUMERO"),
                            QStringLiteral("ASC")});
    PV2 = new db::DataSet(s.Almoxa, s.TransAlmoxa, this);
    PV2->setObjectName(QStringLiteral("PV2"));
    PV2->setSql(QStringList{QStringLiteral("SELECT Pv2.NUMERO, Produtos.A_NOME, Produtos.NUMERO AS CODIGOMM, Produtos.PODEPACIENTE, Pv2.SEQUENCIA, "
                                           "Pv2.CODIGO, Pv2.QUANTIDADE, Pv2.FATOR, Produtos.TIPO, PV2.AUTORIZADO"),
                            QStringLiteral("FROM PV2 "), QStringLiteral("INNER JOIN PRODUTOS ON (Produtos.Numero = Pv2.CODIGO) "),
                            QStringLiteral("WHERE Pv2.NUMERO = :NUMERO"), QStringLiteral("ORDER BY PV2.SEQUENCIA"), QStringLiteral("ASC")});
    // Only the authorised quantity is written here.
    registro::comandos(PV2, QStringLiteral("PV2"), QStringLiteral("SEQUENCIA"), {QStringLiteral("SEQUENCIA"), QStringLiteral("AUTORIZADO")});
    PV2->keyFields = QStringLiteral("SEQUENCIA");
    // The calculated fields are added here because the grid columns refer to them by name and the
    // SELECT does not return them.
    for (const char* c : {"Saldo", "Media", "MediaConsumo"}) PV2->addCalculatedField(QLatin1String(c), db::FieldType::Float);
    PV2->onCalcFields = [](db::Query& ds) {
        // The balance in the workstation's own stock room (the program's first argument; 0 without one).
        const int estoque = QCoreApplication::arguments().value(1).trimmed().toInt();
        // A separate query is run for each calculated record, so loading an order costs one extra
        // read of PRODSTOK per product line.
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(QStringLiteral("SELECT COALESCE(SALDO, 0) FROM PRODSTOK WHERE PRODUTO = :P AND STOK = :S"));
        q.setParam(QStringLiteral("P"), ds.fieldByName(QStringLiteral("CODIGO"))->value());
        q.setParam(QStringLiteral("S"), estoque);
        q.open();
        // A product with no PRODSTOK row for this stock room shows 0, the same as a row whose
        // SALDO is null, which COALESCE covers.
        ds.fieldByName(QStringLiteral("Saldo"))->setValue(q.isEmpty() ? 0.0 : q.field(0)->asFloat());
    };
    // The authorised quantities change with the window's change right, and
    // only while the order, as stored, is neither signed nor dispensed.
    PV2->beforeEdit = [this](db::DataSet&) {
        // The right is asked of the parent window when there is one, so the dialog follows the
        // rights of the window that opened it; without a parent it stands for itself.
        ExigeDireito(parentWidget() ? parentWidget() : this, "ALTERAR");
        // The state is read from the database at each edit instead of from PV1, which may have
        // been opened before someone else signed or dispensed the order.
        const pedido::Situacao sit = pedido::situacao(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, m_numero);
        // The issue note is tested before the signature. An order that is signed and also has note
        // 512 gives the first message, with the number 512 in it, and not the signature one.
        if (sit.notaSaida != 0) {
            ui::warning(QStringLiteral("Pedido já Dispensado conf. nota de Saida do Estoque\rnúmero: ") + QString::number(sit.notaSaida) +
                        QStringLiteral(" . Não pode ser Alterado/Excluido"));
            db::abort();
        }
        if (sit.assinado > 0) {
            ui::warning(QStringLiteral("Pedido já Assinado Digitalmente Impossível Editar. Se necessário realizar outro pedido"));
            db::abort();
        }
    };
    // The grid is editable, so new and deleted rows have to be refused here; the order's product
    // list stays as it was requested.
    PV2->beforeInsert = [](db::DataSet&) { db::abort(); };
    PV2->beforeDelete = [](db::DataSet&) { db::abort(); };
    // Each post is committed at once. The retaining form keeps the transaction context alive, so
    // the queries that share TransAlmoxa need not be reopened after every change.
    PV2->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    PV3 = new db::Query(s.Almoxa, s.TransAlmoxa, this);
    PV3->setSql(QStringList{QStringLiteral("SELECT Pv3.KIT, Pv3.NOMEKIT AS NomeKIT, Pv3.QUANTIDADE "), QStringLiteral("FROM PV3 Pv3"),
                            QStringLiteral("where PV3.NUMERO = :NUMERO")});
    m_xPV2 = new db::DataSource(PV2, this);
    m_xPV3 = new db::DataSource(PV3, this);
    m_ui->DBGrid1->setDataSource(m_xPV2);
    m_ui->DBGrid1->setEditable(true);
    m_ui->DBGrid1->setColumns(mostraPedidoColunas(false));
    // AUTORIZADO is the one column of both layouts missing from this list, so it is the only cell
    // the user can type in. PODEPACIENTE and Media are both named because either may be the sixth
    // column.
    for (const char* c : {"CODIGO", "A_NOME", "QUANTIDADE", "Saldo", "PODEPACIENTE", "Media", "MediaConsumo"})
        m_ui->DBGrid1->setFieldReadOnly(QLatin1String(c), true);
    m_ui->DBGrid2->setDataSource(m_xPV3);
    m_ui->DBGrid2->setColumns({{QStringLiteral("KIT"), QStringLiteral("Codigo"), 70},
                               {QStringLiteral("NOMEKIT"), QStringLiteral("Nome do KIT"), 360},
                               {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90}});
    connect(m_ui->Printer, &QPushButton::clicked, this, ui::guarded([this] { PrinterClick(); }));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares Ui::TMostraPedido, and unique_ptr needs
// the complete type to delete it.
TMostraPedido::~TMostraPedido() = default;

void TMostraPedido::AutorizaSolicitacao()
{
    m_autoriza = true;
    m_ui->Prontuario->hide();
    // Of the two closing buttons only BitBtn2 remains, and that one rejects, so a caller in this
    // layout should not wait for an accepted result.
    m_ui->BitBtn1->hide();
    m_ui->DBGrid1->setColumns(mostraPedidoColunas(true));
}

void TMostraPedido::Mostra(qint64 numero)
{
    // Must be set before the dialog is shown: abre, the edit check and the print all work from
    // this number, and without it they would look for order 0.
    m_numero = numero;
    abre();
}

void TMostraPedido::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { abre(); });
}

void TMostraPedido::abre()
{
    // Without a stock database nothing is read and the labels keep what they had.
    if (!SGBD()->Almoxa) return;
    // The cast gives the list a single element type, as PV2 is a DataSet and the others are plain
    // queries. Each one is closed before its parameter changes, so the next open reads the new
    // order.
    for (db::Query* q : {static_cast<db::Query*>(PV2), PV3, PV1}) {
        q->close();
        q->setParam(QStringLiteral("NUMERO"), m_numero);
    }
    PV1->open();
    m_ui->w_Numero->setText(QString::number(m_numero));
    // Cleared before any lookup, so an order that is missing or has no attendance does not show
    // the texts of the one before it.
    m_ui->w_Setor->clear();
    m_ui->w_Data->clear();
    m_ui->w_Tipo->clear();
    m_ui->w_Atendimento->clear();
    m_ui->w_Convenio->clear();
    m_ui->w_Tratamento->clear();
    if (!PV1->isEmpty()) {
        TSGBD& s = *SGBD();
        db::Query cc(s.Almoxa, s.TransAlmoxa);
        cc.setSql(QStringLiteral("SELECT A_NOME FROM CCUSTO WHERE CCUSTO = :C"));
        cc.setParam(QStringLiteral("C"), PV1->fieldByName(QStringLiteral("CCUSTO"))->value());
        cc.open();
        m_ui->w_Setor->setText(cc.isEmpty() ? QString() : mostraPedidoTexto(cc, "A_NOME"));
        // Date and time come from two separate columns and are joined into one text, such as
        // 05/03/2024 14:07.
        m_ui->w_Data->setText(PV1->fieldByName(QStringLiteral("DATA"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                              PV1->fieldByName(QStringLiteral("HORA"))->asDateTime().toString(QStringLiteral("hh:mm")));
        const int tipo = PV1->fieldByName(QStringLiteral("TIPOSOLPROD"))->asInteger();
        // Types other than 1, 2 and 4 leave the label empty.
        m_ui->w_Tipo->setText(tipo == 1 ? QStringLiteral("1-Solicitado") : tipo == 2 ? QStringLiteral("2-Cancelado")
                                                                         : tipo == 4 ? QStringLiteral("4-Transferência")
                                                                                     : QString());
        const double cps = PV1->fieldByName(QStringLiteral("CODIGOINT"))->asFloat();
        if (cps != 0) {
            db::Query c(s.Fatura, s.TransFatura);
            // The treatment comes from the order and not from the attendance, hence its own
            // parameter in the join. The left joins keep the row when the patient, insurer or
            // treatment is not found, and only that label is then empty.
            c.setSql(QStringLiteral("SELECT P.A_NOME, CV.A_NOME AS CONVENIO, T.NOME AS TRATAMENTO FROM CPS1 C "
                                    "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) "
                                    "LEFT JOIN TRATAMENTO T ON (T.TRATAMENTO = :T) WHERE C.CODIGOCPS = :C"));
            c.setParam(QStringLiteral("C"), cps);
            c.setParam(QStringLiteral("T"), PV1->fieldByName(QStringLiteral("TRATAMENTO"))->value());
            c.open();
            if (!c.isEmpty()) {
                // The code is read as a double; the cast to an integer makes 1234567 print in
                // full, where the default format for a double would give 1.23457e+06.
                m_ui->w_Atendimento->setText(QString::number(static_cast<qint64>(cps)) + QStringLiteral(" - ") + mostraPedidoTexto(c, "A_NOME"));
                m_ui->w_Convenio->setText(mostraPedidoTexto(c, "CONVENIO"));
                m_ui->w_Tratamento->setText(mostraPedidoTexto(c, "TRATAMENTO"));
            }
        }
    }
    PV2->open();
    PV3->open();
}

void TMostraPedido::PrinterClick()
{
    // Created at the first print and reused by later ones; Prepara is called each time, so the
    // document follows the current order number.
    if (!m_rel) m_rel = new TRelPV(this);
    m_rel->Prepara(m_numero, true);
    const report::Document doc = m_rel->Documento();
    // An order that yields no pages opens no preview and does not call saida.
    if (doc.pages.empty()) return;
    if (saida)
        saida(doc);
    else
        report::preview(doc, this);
}
