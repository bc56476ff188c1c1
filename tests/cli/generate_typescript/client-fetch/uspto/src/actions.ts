import { COMMON_HEADERS, makeUrl, callApi, ExtraCallParams, applyExtraParams } from "./utils";

/**
 * List available data sets
 *
 * @param extraParams
 */
export async function listDataSets(extraParams?: ExtraCallParams) {
  const url = makeUrl("/");
  const headerParameters: Record<string, string> = {};
}

/**
 * Provides the general information about the API and the list of fields that can be used to query the dataset.
 *
 * @param params
 * @param extraParams
 */
export async function listSearchableFields(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/{dataset}/{version}/fields");
  const headerParameters: Record<string, string> = {};
}

/**
 * Provides search capability for the data set with the given search criteria.
 *
 * @param params
 * @param extraParams
 */
export async function performSearch(params: Record<string, unknown>, extraParams?: ExtraCallParams) {
  const url = makeUrl("/{dataset}/{version}/records");
  const headerParameters: Record<string, string> = {};
}
