// Writes a synthetic API description shaped like a large payments API: every
// operation untagged, paths of a few segments under /v1, component schemas
// that refer to one another (expandable fields as anyOf of an id and the
// schema, lists of them, cycles), inline objects nested several levels deep,
// long descriptions and schema-level examples, one of them far too long for
// a page.
//
//   node large_document.mjs <operations> <output.json>
//
// 417 operations give about 4 MB; the site tests use a few dozen. The output
// depends on the count alone.

import fs from 'node:fs';

const [countArgument, outputArgument] = process.argv.slice(2);
const operationCount = Number.parseInt(countArgument ?? '', 10);
if (!outputArgument || !(operationCount > 0)) {
  console.error('usage: node large_document.mjs <operations> <output.json>');
  process.exit(2);
}

// A small fixed generator, so that the document is the same on every machine.
let seed = 0x2545f491;
function random() {
  seed ^= seed << 13;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  return (seed >>> 0) / 0x100000000;
}
const pick = (list) => list[Math.floor(random() * list.length)];

const nouns = [
  'account', 'balance', 'charge', 'customer', 'dispute', 'event', 'file', 'invoice', 'mandate', 'payout',
  'price', 'product', 'quote', 'refund', 'review', 'source', 'token', 'transfer', 'coupon', 'discount',
  'plan', 'session', 'reader', 'location', 'report', 'order', 'cardholder', 'authorization', 'transaction',
  'topup', 'webhook_endpoint', 'tax_rate', 'tax_code', 'shipping_rate', 'promotion_code', 'credit_note',
  'subscription', 'subscription_item', 'subscription_schedule', 'usage_record', 'application_fee',
  'country_spec', 'exchange_rate', 'payment_intent', 'payment_method', 'payment_link', 'setup_intent',
  'setup_attempt', 'terminal_configuration', 'verification_session', 'verification_report', 'value_list',
  'value_list_item', 'early_fraud_warning', 'financial_account', 'inbound_transfer', 'outbound_payment',
  'received_credit', 'received_debit', 'test_clock', 'climate_order', 'climate_product', 'billing_meter',
];
const words = [
  'the', 'object', 'is', 'used', 'to', 'describe', 'a', 'payment', 'that', 'was', 'made', 'by', 'customer',
  'when', 'this', 'value', 'set', 'amount', 'in', 'smallest', 'currency', 'unit', 'for', 'example', 'cents',
  'of', 'charge', 'may', 'be', 'null', 'if', 'not', 'yet', 'available', 'and', 'will', 'only', 'returned',
  'during', 'creation', 'expanded', 'field', 'ID', 'time', 'at', 'which', 'created', 'measured', 'seconds',
  'since', 'Unix', 'epoch', 'Set', 'key-value', 'pairs', 'you', 'can', 'attach', 'an', 'useful', 'storing',
  'additional', 'information', 'structured', 'format',
];
const sentence = (length) => {
  const text = Array.from({ length }, () => pick(words)).join(' ');
  return text.charAt(0).toUpperCase() + text.slice(1) + '.';
};
const description = (sentences) => Array.from({ length: sentences }, () => sentence(8 + Math.floor(random() * 14))).join(' ');

const resourceCount = Math.max(1, Math.min(nouns.length, Math.ceil(operationCount / 7)));
const resources = nouns.slice(0, resourceCount);
const schemaName = (noun) => noun;
const ref = (noun) => ({ $ref: `#/components/schemas/${schemaName(noun)}` });

/** An inline object nested `depth` levels, as addresses, details and settings are. */
function nestedObject(depth, name) {
  const properties = {};
  const fields = 3 + Math.floor(random() * 4);
  for (let i = 0; i < fields; ++i) {
    properties[`${pick(words).toLowerCase()}_${i}`] = { type: 'string', nullable: true, maxLength: 5000, description: description(1) };
  }
  if (depth > 0) properties[`${name}_details`] = nestedObject(depth - 1, name);
  return { type: 'object', title: `${name}_level_${depth}`, description: description(1), properties };
}

function resourceSchema(noun, index) {
  const other = resources[(index + 1) % resources.length];
  const third = resources[(index + 3) % resources.length];
  const properties = {
    id: { type: 'string', maxLength: 5000, description: 'Unique identifier for the object.', example: `${noun.slice(0, 3)}_1Mq2` },
    object: { type: 'string', enum: [noun], description: "String representing the object's type." },
    amount: { type: 'integer', description: description(2), example: 2000 },
    currency: { type: 'string', format: 'currency', description: description(1), example: 'usd' },
    created: { type: 'integer', format: 'unix-time', description: description(1) },
    livemode: { type: 'boolean', description: description(2) },
    status: { type: 'string', enum: ['canceled', 'processing', 'requires_action', 'succeeded'], description: description(2) },
    metadata: { type: 'object', additionalProperties: { type: 'string', maxLength: 500 }, description: description(3),
                // One example far larger than a page should show.
                example: noun === 'charge' ? Object.fromEntries(Array.from({ length: 1500 }, (_, i) => [`key_${i}`, `value ${i}`])) : undefined },
    [other]: { anyOf: [{ type: 'string', maxLength: 5000 }, ref(other)], nullable: true, description: description(2),
               'x-expansionResources': { oneOf: [ref(other)] } },
    [`${third}_list`]: {
      type: 'object', title: `${third}List`, description: description(1), required: ['data', 'has_more', 'object', 'url'],
      properties: {
        data: { type: 'array', items: ref(third), description: description(1) },
        has_more: { type: 'boolean', description: description(1) },
        object: { type: 'string', enum: ['list'], description: description(1) },
        url: { type: 'string', maxLength: 5000, pattern: '^/v1/', description: description(1) },
      },
    },
    details: nestedObject(4, noun),
    outcome: { oneOf: [nestedObject(1, 'outcome'), { type: 'string' }], description: description(1) },
  };
  for (let i = 0; i < 18; ++i) {
    properties[`${pick(words).toLowerCase()}_${noun}_${i}`] =
      i % 3 === 0 ? { type: 'integer', nullable: true, description: description(2) }
      : i % 3 === 1 ? { type: 'string', maxLength: 5000, nullable: true, description: description(2), example: sentence(3) }
      : { type: 'boolean', description: description(1) };
  }
  return { type: 'object', title: noun, description: description(4), required: ['id', 'object', 'created'], properties,
           'x-resourceId': noun };
}

const components = {
  schemas: {
    error: {
      type: 'object', description: 'An error response.', required: ['error'],
      properties: { error: { type: 'object', properties: {
        type: { type: 'string', enum: ['api_error', 'card_error', 'invalid_request_error'] },
        message: { type: 'string', maxLength: 40000 }, param: { type: 'string', maxLength: 5000 },
      } } },
    },
  },
  securitySchemes: { basicAuth: { type: 'http', scheme: 'basic', description: description(2) } },
};
resources.forEach((noun, index) => { components.schemas[schemaName(noun)] = resourceSchema(noun, index); });

const errorResponse = { description: 'Error response.', content: { 'application/json': { schema: ref('error') } } };
const requestId = { description: 'The identifier of the request, for support.', schema: { type: 'string', maxLength: 255 } };
const link = { description: 'The pages before and after this one, as `<url>; rel="next"` entries.', schema: { type: 'string' } };
const parameter = (name, location, schema, text) => ({ name, in: location, required: location === 'path', schema, description: text, style: location === 'query' ? 'deepObject' : undefined, explode: location === 'query' ? true : undefined });
const expand = parameter('expand', 'query', { type: 'array', items: { type: 'string', maxLength: 5000 } }, 'Specifies which fields in the response should be expanded.');

function requestBody(noun) {
  return {
    required: false,
    content: { 'application/json': { schema: {
      type: 'object', additionalProperties: false,
      properties: {
        amount: { type: 'integer', description: description(2) },
        currency: { type: 'string', format: 'currency', description: description(1) },
        description: { type: 'string', maxLength: 40000, description: description(1) },
        metadata: { anyOf: [{ type: 'object', additionalProperties: { type: 'string' } }, { type: 'string', enum: [''] }], description: description(2) },
        [`${noun}_data`]: nestedObject(3, `${noun}_data`),
        expand: { type: 'array', items: { type: 'string', maxLength: 5000 }, description: description(1) },
      },
    } } },
  };
}

const paths = {};
const actions = ['cancel', 'capture', 'confirm', 'finalize', 'pay', 'void', 'verify', 'approve', 'decline', 'reopen'];
let made = 0;
const add = (path, method, operation) => {
  if (made >= operationCount) return;
  paths[path] ??= {};
  paths[path][method] = operation;
  ++made;
};
for (let round = 0; made < operationCount; ++round) {
  for (const noun of resources) {
    const plural = `${noun}s`;
    const ok = (schema, headers = { 'Request-Id': requestId }) => ({
      '200': { description: 'Successful response.', headers, content: { 'application/json': { schema } } },
      default: errorResponse,
    });
    const list = { type: 'object', required: ['data', 'has_more', 'object', 'url'], properties: {
      data: { type: 'array', items: ref(noun) }, has_more: { type: 'boolean' }, object: { type: 'string', enum: ['list'] },
      url: { type: 'string', maxLength: 5000 } } };
    const id = parameter(noun, 'path', { type: 'string', maxLength: 5000 }, `The identifier of the ${noun}.`);
    const item = `/v1/${plural}/{${noun}}`;
    if (round === 0) {
      add(`/v1/${plural}`, 'get', { operationId: `Get${plural}`, summary: `List all ${plural}`, description: description(3),
        parameters: [expand, parameter('limit', 'query', { type: 'integer' }, description(1)),
                     parameter('starting_after', 'query', { type: 'string', maxLength: 5000 }, description(2))],
        responses: ok(list, { 'Request-Id': requestId, Link: link }) });
      add(`/v1/${plural}`, 'post', { operationId: `Post${plural}`, summary: `Create a ${noun}`, description: description(4),
        requestBody: requestBody(noun), responses: ok(ref(noun)) });
      add(item, 'get', { operationId: `Get${plural}${noun}`, summary: `Retrieve a ${noun}`, description: description(2),
        parameters: [expand, id], responses: ok(ref(noun)) });
      add(item, 'post', { operationId: `Post${plural}${noun}`, summary: `Update a ${noun}`, description: description(3),
        parameters: [id], requestBody: requestBody(noun), responses: ok(ref(noun)) });
      add(item, 'delete', { operationId: `Delete${plural}${noun}`, summary: `Delete a ${noun}`, description: description(1),
        parameters: [id], responses: ok(ref(noun)) });
    } else {
      const action = actions[(round - 1) % actions.length];
      const suffix = round > actions.length ? `_${round}` : '';
      add(`${item}/${action}${suffix}`, 'post', { operationId: `Post${plural}${noun}${action}${suffix}`,
        summary: `${action.charAt(0).toUpperCase()}${action.slice(1)} a ${noun}`, description: description(3),
        parameters: [id], requestBody: requestBody(noun), responses: ok(ref(noun)) });
    }
  }
}

const document = {
  openapi: '3.0.0',
  info: { title: 'Payments API', version: '2024-06-20', description: `![Payments API](./)\n\n${description(6)}`,
          contact: { email: 'dev-platform@example.com', name: 'Payments developer platform', url: 'https://example.com' } },
  servers: [{ url: 'https://api.example.com/' }],
  security: [{ basicAuth: [] }],
  paths,
  components,
};
fs.writeFileSync(outputArgument, JSON.stringify(document, null, 2) + '\n');
