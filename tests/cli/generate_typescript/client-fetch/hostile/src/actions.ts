import { COMMON_HEADERS, makeUrl, callApi, addQueryParam, ExtraCallParams, applyExtraParams } from "./utils";

/**
 * Reads *\/ alert('x'); /* nothing
 *
 * @param params
 * @param extraParams
 */
export async function delete_(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/items/{item-id}");
  addQueryParam(url, "filter[name]", params["filter[name]"]);
  addQueryParam(url, "it's", params["it's"]);
  addQueryParam(url, "page.size", params["page.size"]);
  addQueryParam(url, "say \"hi\"", params["say \"hi\""]);
  const headerParameters: Record<string, string> = {};
  if (params["X-Trace"] !== undefined) headerParameters["X-Trace"] = String(params["X-Trace"]);
  if (params["back\\slash"] !== undefined) headerParameters["back\\slash"] = String(params["back\\slash"]);
}

/**
 * First line
 * *\/ second line
 *
 * @param params
 * @param extraParams
 */
export async function getBoard(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/items/{item-id}");
  const headerParameters: Record<string, string> = {};
  if (params["X-Trace"] !== undefined) headerParameters["X-Trace"] = String(params["X-Trace"]);
}

/**
 * @param params
 * @param extraParams
 */
export async function reposGet(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/items/{item-id}");
  const headerParameters: Record<string, string> = {};
  if (params["X-Trace"] !== undefined) headerParameters["X-Trace"] = String(params["X-Trace"]);
}

/**
 * @param params
 * @param extraParams
 */
export async function listItems(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/items/{item-id}");
  const headerParameters: Record<string, string> = {};
  if (params["X-Trace"] !== undefined) headerParameters["X-Trace"] = String(params["X-Trace"]);
}

/**
 * @param params
 * @param extraParams
 */
export async function _2fa(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/items/{item-id}");
  const headerParameters: Record<string, string> = {};
  if (params["X-Trace"] !== undefined) headerParameters["X-Trace"] = String(params["X-Trace"]);
}

/**
 * No operationId
 *
 * @param params
 * @param extraParams
 */
export async function temp(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/unnamed/\"quoted\"/back\\slash");
  const headerParameters: Record<string, string> = {};
  if (params[" line"] !== undefined) headerParameters[" line"] = String(params[" line"]);
}

/**
 * No operationId either
 *
 * @param extraParams
 */
export async function temp2(extraParams?: ExtraCallParams) {
  const url = makeUrl("/unnamed/\"quoted\"/back\\slash");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param extraParams
 */
export async function init_(extraParams?: ExtraCallParams) {
  const url = makeUrl("/utils");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param extraParams
 */
export async function getBoard2(extraParams?: ExtraCallParams) {
  const url = makeUrl("/utils");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param extraParams
 */
export async function callApi_(extraParams?: ExtraCallParams) {
  const url = makeUrl("/utils");
  const headerParameters: Record<string, string> = {};
}

/**
 * @param extraParams
 */
export async function temp3(extraParams?: ExtraCallParams) {
  const url = makeUrl("/utils");
  const headerParameters: Record<string, string> = {};
}
